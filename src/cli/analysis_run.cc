#include "cli/analysis_run.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "cli/classic_run.h"
#include "cli/command_line.h"
#include "cli/dialect_choice.h"
#include "cli/run_messages.h"
#include "cli/start_program.h"
#include "cli/strict_references.h"
#include "graph/graph_builder.h"
#include "render/output_stream.h"
#include "render/render_output.h"

namespace kaltor {

namespace {

// --strict: the broken references not allowed, each told; exit status 3 when there is one.
// None when the --allow file can't be read (told).
std::optional<int> strictStatus(const AnalysisOptions& options, const CallGraph& graph,
                                FileSystem& fileSystem, std::string* messages) {
  AllowList allowed;
  if (options.allow) {
    FsError error = FsError::kNone;
    const auto text = readAllowFile(fileSystem, *options.allow, &error);
    if (!text) {
      messages->append(fileMessage("cannot read", *options.allow, error));
      return std::nullopt;
    }
    allowed = parseAllowList(*text);
  }
  int status = kExitCompleted;
  for (const BrokenReference& reference : brokenReferences(graph, options.strictMissingOnly)) {
    if (allows(allowed, reference)) continue;
    messages->append(brokenReferenceLine(reference));
    status = kExitBrokenReference;
  }
  return status;
}

ScreenText screenText(OutputFormat format) {
  switch (format) {
    case OutputFormat::kReport:
      return ScreenText::kBinary;
    case OutputFormat::kDot:
    case OutputFormat::kJson:
    case OutputFormat::kHtml:
      return ScreenText::kUtf8;
    case OutputFormat::kTree:
      break;
  }
  return ScreenText::kCp437;
}

// The -o file, or standard output; none when the file can't be created.
std::unique_ptr<OutputStream> openOutput(const AnalysisOptions& options, FileSystem& fileSystem,
                                         Console& screen, std::string* messages) {
  if (!options.output) {
    return std::make_unique<ScreenOutput>(screen, screenText(options.format));
  }
  FsError error = FsError::kNone;
  auto file = fileSystem.createOutput(*options.output, &error);
  if (!file) {
    messages->append(fileMessage("cannot create", *options.output, error));
    return nullptr;
  }
  return std::make_unique<FileOutput>(std::move(file));
}

// A run that failed keeps nothing of its output where it can be taken back: the old -o file
// stays as it was.
int finishOutput(const AnalysisOptions& options, OutputStream& out, int status,
                 std::string* messages) {
  if (status == kExitFailure && !out.failed()) {
    out.discard();
    static_cast<void>(out.finish());
    return status;
  }
  if (const FsError error = out.finish(); error != FsError::kNone) {
    messages->append(fileMessage("cannot write", options.output.value_or("-"), error));
    return kExitFailure;
  }
  return status;
}

int runAnalysisOrThrow(const AnalysisOptions& options, FileSystem& fileSystem, Console& screen,
                       std::string* messages, const char** doing) {
  if (options.classic) {
    *doing = "reading the application";
    auto out = openOutput(options, fileSystem, screen, messages);
    if (!out) return kExitFailure;
    return finishOutput(options, *out, runClassic(options, fileSystem, *out, messages), messages);
  }

  // A start that can't be read is told and left out; the others get their trees, and the
  // run then ends with exit status 1.
  std::vector<StartProgram> starts;
  bool startUnread = false;
  for (const std::string& given : options.starts) {
    StartProgram start = startProgramFrom(given, options.drive);
    if (const FsError error = fileSystem.probe(start.path); error != FsError::kNone) {
      FsError why = error == FsError::kNotFound ? fileSystem.whyNotReadable(start.path) : error;
      if (why == FsError::kNone) why = error;
      messages->append(unreadableStartMessage(fileSystem, given, start, why));
      startUnread = true;
      continue;
    }
    starts.push_back(std::move(start));
  }
  if (starts.empty()) return kExitFailure;
  *doing = "reading the application";
  const DialectChoice dialect = chooseDialect(options, fileSystem, starts.front());
  GraphBuildOptions buildOptions;
  buildOptions.dialect = dialect.dialect;
  GraphBuild build = buildCallGraph(fileSystem, starts, buildOptions);
  build.graph.dialect = dialectName(dialect.dialect);
  build.graph.dialectEvidence = dialect.evidence;
  if (build.failure) {
    messages->append(fileMessage("cannot read", build.failure->path, build.failure->error));
    return kExitFailure;
  }
  auto out = openOutput(options, fileSystem, screen, messages);
  if (!out) return kExitFailure;
  *doing = "writing the output";
  renderOutput(build.graph, options, fileSystem, *out);
  int status = kExitCompleted;
  if (options.strict) {
    const std::optional<int> strict = strictStatus(options, build.graph, fileSystem, messages);
    status = strict ? *strict : kExitFailure;
  }
  if (startUnread) status = kExitFailure;
  return finishOutput(options, *out, status, messages);
}

}  // namespace

// Memory is the one thing the C++ library reports by exception: it ends the run with a
// message, whatever was under way (an -o file made anew is removed as it unwinds).
int runAnalysis(const AnalysisOptions& options, FileSystem& fileSystem, Console& screen,
                std::string* messages) {
  const char* doing = "starting";
  messages->reserve(messages->size() + 256);  // room for the message when memory is short
  try {
    return runAnalysisOrThrow(options, fileSystem, screen, messages, &doing);
  } catch (const std::bad_alloc&) {
    messages->append("kaltor: out of memory while ").append(doing).append("\n");
    return kExitFailure;
  }
}

}  // namespace kaltor
