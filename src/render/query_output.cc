#include "render/query_output.h"

#include <exception>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "render/callers.h"
#include "render/folder_files.h"
#include "render/json_document.h"
#include "render/lookup_text.h"
#include "render/summary.h"
#include "render/unused.h"
#include "render/xref.h"

namespace kaltor {

namespace {

// Every answer asked for, each computed once.
struct Answers {
  std::optional<CallersAnswer> callers;
  std::optional<std::vector<std::uint32_t>> xref;
  std::optional<UnusedAnswer> unused;
  std::optional<std::vector<std::uint32_t>> dynamic;
  std::optional<SummaryAnswer> summary;
};

// Whether the answers asked for list the application's folders.
bool asksFolders(const AnalysisOptions& options) {
  return options.unused || options.summary;
}

Answers answer(const CallGraph& graph, const AnalysisOptions& options, FileSystem& fileSystem) {
  Answers answers;
  if (options.callers) answers.callers = findCallers(graph, *options.callers);
  if (options.xref) answers.xref = xrefOrder(graph);
  std::optional<FolderFiles> folders;
  if (asksFolders(options)) folders = listFolderFiles(graph, fileSystem);
  if (options.unused) answers.unused = findUnused(graph, *folders);
  if (options.dynamic) answers.dynamic = dynamicReferences(graph);
  if (options.summary) answers.summary = summarize(graph, *folders);
  return answers;
}

}  // namespace

bool asksQuestion(const AnalysisOptions& options) {
  return options.callers || options.xref || options.unused || options.dynamic || options.summary ||
         options.explain;
}

void writeAnswersText(const CallGraph& graph, const AnalysisOptions& options,
                      FileSystem& fileSystem, OutputStream& out) {
  const Answers answers = answer(graph, options, fileSystem);
  std::string section;
  bool first = true;
  auto flush = [&] {
    if (section.empty()) return;
    if (!first) out.write("\n");
    first = false;
    out.write(section);
    section.clear();
  };
  // The reverse tree may be far larger than the graph: its lines go out one by one.
  if (answers.callers) {
    writeCallers(graph, *answers.callers, [&out](std::string_view line) { out.write(line); });
    first = false;
  }
  if (options.explain) writeExplain(graph, *options.explain, section);
  flush();
  if (answers.xref) writeXref(graph, *answers.xref, section);
  flush();
  if (answers.unused) writeUnused(graph, *answers.unused, section);
  flush();
  if (answers.dynamic) writeDynamic(graph, *answers.dynamic, section);
  flush();
  if (answers.summary) writeSummary(graph, *answers.summary, section);
  flush();
}

void writeAnswersJson(const CallGraph& graph, const AnalysisOptions& options,
                      FileSystem& fileSystem, OutputStream& out, bool scriptSafe) {
  JsonWriter json(out, scriptSafe);
  Answers answers;
  // The answers list folders (a large one takes a good part of a second): the graph's part of
  // the document is written meanwhile, on a thread of its own where the processors allow it.
  // Only this thread calls the file system; only that one writes until it is joined.
  std::exception_ptr failed;
  std::thread writer;
  if (fileSystem.concurrentReaders() > 1 && asksFolders(options)) {
    try {
      writer = std::thread([&] {
        try {
          writeJsonGraph(json, graph);
        } catch (...) {
          failed = std::current_exception();  // memory: rethrown below, once joined
        }
      });
    } catch (const std::system_error&) {
      // written below, on this thread
    }
  }
  if (!writer.joinable()) writeJsonGraph(json, graph);
  try {
    answers = answer(graph, options, fileSystem);
  } catch (...) {
    if (writer.joinable()) writer.join();
    throw;
  }
  if (writer.joinable()) writer.join();
  if (failed) std::rethrow_exception(failed);
  JsonAnswers members;
  if (answers.callers) members.callers = &*answers.callers;
  if (answers.xref) members.xref = &*answers.xref;
  if (answers.unused) members.unused = &*answers.unused;
  if (answers.dynamic) members.dynamic = &*answers.dynamic;
  if (answers.summary) members.summary = &*answers.summary;
  writeJsonAnswers(json, graph, members);
}

}  // namespace kaltor
