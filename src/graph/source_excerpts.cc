#include "graph/source_excerpts.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "bytes/control_bytes.h"
#include "dialect/lexical.h"
#include "graph/read_ahead.h"

namespace kaltor {

namespace {

using Wanted = std::pair<NodeId, std::uint32_t>;  // file, line

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::size_t kFilesForWorkers = 64;  // fewer are read at once by the run's thread

constexpr ControlBytes kLineBytes = controlBytes({kLf, kCr, kCtrlZ});

// Reads `file` line by line into `buffer`, keeping the lines of `wanted` (ascending, one
// file's); stops after the last of them.
void readLines(std::unique_ptr<SourceFile> file, const Wanted* wanted, const Wanted* wantedEnd,
               std::vector<char>& buffer, FileExcerpt* excerpt) {
  std::uint32_t line = 1;
  bool afterCr = false;  // a LF at the start of the next read ends no line
  bool ended = false;
  std::string& text = excerpt->text;
  std::size_t lineBegin = text.size();  // where the line's bytes begin in `text`
  auto endLine = [&] {
    if (wanted != wantedEnd && wanted->second == line) {
      if (line == 1 && std::string_view(text).substr(lineBegin).starts_with(kByteOrderMark)) {
        text.erase(lineBegin, kByteOrderMark.size());
      }
      excerpt->lines.push_back(ExcerptLine{line, text.size()});
      ++wanted;
    }
    lineBegin = text.size();
    ++line;
  };
  while (!ended && wanted != wantedEnd) {
    const SourceFile::ReadResult read = file->read(buffer.data(), buffer.size());
    if (read.error != FsError::kNone || read.bytes == 0) break;
    const char* p = buffer.data();
    const char* const end = p + read.bytes;
    if (afterCr && *p == kLf) ++p;
    afterCr = false;
    while (p < end && wanted != wantedEnd) {
      const char* const stop = findControlByte(p, end, kLineBytes);
      if (wanted->second == line) text.append(p, static_cast<std::size_t>(stop - p));
      if (stop == end) break;
      if (*stop == kCtrlZ) {
        ended = true;
        break;
      }
      p = stop + 1;
      if (*stop == kCr) {
        if (p == end)
          afterCr = true;
        else if (*p == kLf)
          ++p;
      }
      endLine();
    }
  }
  if (wanted != wantedEnd && text.size() > lineBegin) endLine();  // the last, with no line end
  (void)file->close();  // read only: nothing of the excerpts hangs on the release
}

// A table program's text, read as a file is (its lines are the program's, see TableProgram).
class TextSource : public SourceFile {
 public:
  explicit TextSource(std::string_view text) : rest_(text) {}
  ReadResult read(char* buffer, std::size_t capacity) override {
    const std::size_t bytes = std::min(capacity, rest_.size());
    std::copy_n(rest_.data(), bytes, buffer);
    rest_.remove_prefix(bytes);
    return ReadResult{bytes, FsError::kNone};
  }
  FsError close() override { return FsError::kNone; }

 private:
  std::string_view rest_;
};

// The lines wanted, by file and line, and where each file's begin.
struct Plan {
  std::vector<Wanted> wanted;
  std::vector<std::size_t> starts;  // one a file, then wanted.size()
};

// The lines are placed file by file (a count a file first) and each file's sorted on its own:
// a file holds few references, and one sort of all the lines took milliseconds.
Plan plan(const CallGraph& graph, std::uint32_t around) {
  const auto lines = [&](const Edge& edge) {
    const bool shown = edge.file < graph.nodes.size() && pathOf(graph, edge.file) && edge.line != 0;
    const std::uint32_t first = edge.line > around ? edge.line - around : 1;
    const std::uint32_t last = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{edge.line} + around, UINT32_MAX));
    return shown ? std::pair(first, last) : std::pair(1u, 0u);
  };
  std::vector<std::size_t> begins(graph.nodes.size() + 1, 0);  // where each file's lines begin
  for (const Edge& edge : graph.edges) {
    const auto [first, last] = lines(edge);
    if (first <= last) begins[edge.file + 1] += last - first + 1;
  }
  for (std::size_t f = 1; f < begins.size(); ++f) begins[f] += begins[f - 1];
  Plan plan;
  plan.wanted.resize(begins.back());
  std::vector<std::size_t> next(begins.begin(), begins.end() - 1);
  for (const Edge& edge : graph.edges) {
    const auto [first, last] = lines(edge);
    for (std::uint64_t line = first; line <= last; ++line) {
      plan.wanted[next[edge.file]++] = Wanted(edge.file, static_cast<std::uint32_t>(line));
    }
  }
  std::size_t kept = 0;
  for (std::size_t f = 0; f + 1 < begins.size(); ++f) {
    if (begins[f] == begins[f + 1]) continue;
    const auto begin = plan.wanted.begin() + static_cast<std::ptrdiff_t>(begins[f]);
    const auto end = plan.wanted.begin() + static_cast<std::ptrdiff_t>(begins[f + 1]);
    std::sort(begin, end);
    plan.starts.push_back(kept);
    for (auto line = begin; line != end; ++line) {
      if (line == begin || line->second != (line - 1)->second) plan.wanted[kept++] = *line;
    }
  }
  plan.wanted.resize(kept);
  plan.starts.push_back(kept);
  return plan;
}

std::vector<FileExcerpt> emptyExcerpts(const Plan& plan) {
  std::vector<FileExcerpt> excerpts(plan.starts.size() - 1);
  for (std::size_t f = 0; f < excerpts.size(); ++f) {
    excerpts[f].file = plan.wanted[plan.starts[f]].first;
  }
  return excerpts;
}

// The lines of the plan's file `f` where it is a table program: a screen's, menu's or report's
// lines are those of the code read from its table, not of the table's bytes.
bool readTableProgram(const CallGraph& graph, const Plan& plan, std::size_t f,
                      std::vector<char>& buffer, FileExcerpt* excerpt) {
  const TableProgram* table = tableProgramOf(graph, excerpt->file);
  if (table == nullptr) return false;
  readLines(std::make_unique<TextSource>(table->code), plan.wanted.data() + plan.starts[f],
            plan.wanted.data() + plan.starts[f + 1], buffer, excerpt);
  excerpt->read = true;
  return true;
}

// Reads the files in turn, through the concurrent calls, as each of several threads may.
void readInTurn(FileSystem& fileSystem, const CallGraph& graph, const Plan& plan,
                std::vector<FileExcerpt>& excerpts, std::atomic<std::size_t>& next) {
  std::vector<char> buffer(kBufferSize);
  for (std::size_t f = next.fetch_add(1); f < excerpts.size(); f = next.fetch_add(1)) {
    if (readTableProgram(graph, plan, f, buffer, &excerpts[f])) continue;
    const std::optional<FoundFile> found =
        fileSystem.findConcurrently(std::string(*pathOf(graph, excerpts[f].file)));
    if (!found) continue;
    std::unique_ptr<SourceFile> file = fileSystem.openConcurrently(*found);
    if (!file) continue;
    readLines(std::move(file), plan.wanted.data() + plan.starts[f],
              plan.wanted.data() + plan.starts[f + 1], buffer, &excerpts[f]);
    excerpts[f].read = true;
  }
}

}  // namespace

std::vector<FileExcerpt> readExcerptsConcurrently(const CallGraph& graph, FileSystem& fileSystem,
                                                  std::uint32_t around) {
  const Plan wanted = plan(graph, around);
  std::vector<FileExcerpt> excerpts = emptyExcerpts(wanted);
  const unsigned workersWanted = excerpts.size() < kFilesForWorkers
                                     ? 0
                                     : ReadAhead::workersFor(fileSystem.concurrentReaders());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < workersWanted; ++w) {
    try {
      workers.emplace_back([&] { readInTurn(fileSystem, graph, wanted, excerpts, next); });
    } catch (const std::system_error&) {
      break;  // this thread reads what no worker does
    }
  }
  readInTurn(fileSystem, graph, wanted, excerpts, next);
  for (std::thread& worker : workers) worker.join();
  return excerpts;
}

void finishExcerpts(const CallGraph& graph, FileSystem& fileSystem, std::uint32_t around,
                    std::vector<FileExcerpt>* excerpts) {
  if (std::any_of(excerpts->begin(), excerpts->end(),
                  [](const FileExcerpt& excerpt) { return !excerpt.read; })) {
    const Plan wanted = plan(graph, around);
    std::vector<char> buffer(kBufferSize);
    for (std::size_t f = 0; f < excerpts->size(); ++f) {
      FileExcerpt& excerpt = (*excerpts)[f];
      if (excerpt.read || readTableProgram(graph, wanted, f, buffer, &excerpt)) continue;
      FsError error = FsError::kNone;
      std::unique_ptr<SourceFile> file =
          fileSystem.openForReading(std::string(*pathOf(graph, excerpt.file)), &error);
      if (file) {
        readLines(std::move(file), wanted.wanted.data() + wanted.starts[f],
                  wanted.wanted.data() + wanted.starts[f + 1], buffer, &excerpt);
      }
      excerpt.read = true;
    }
  }
  std::erase_if(*excerpts, [](const FileExcerpt& excerpt) { return excerpt.lines.empty(); });
}

std::vector<FileExcerpt> readExcerpts(const CallGraph& graph, FileSystem& fileSystem,
                                      std::uint32_t around) {
  std::vector<FileExcerpt> excerpts = fileSystem.concurrentReaders() > 1
                                          ? readExcerptsConcurrently(graph, fileSystem, around)
                                          : emptyExcerpts(plan(graph, around));
  finishExcerpts(graph, fileSystem, around, &excerpts);
  return excerpts;
}

}  // namespace kaltor
