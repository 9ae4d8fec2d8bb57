/*
 * Collects the file and line pairs around every reference, sorts them and removes duplicates, then
 * reads each file once from front to back. The order matters: the reader moves one pointer through
 * its file's wanted lines and never goes back.
 */
#include "render/source_excerpts.h"

#include <algorithm>
#include <utility>

namespace kaltor {

namespace {

using Wanted = std::pair<NodeId, std::uint32_t>;  // file, line

// Reads `path` line by line, keeping the lines of `wanted` (ascending, one file's).
void readLines(FileSystem& fileSystem, const std::string& path, const Wanted* wanted,
               const Wanted* wantedEnd, FileExcerpt* excerpt) {
  FsError error = FsError::kNone;
  std::unique_ptr<SourceFile> file = fileSystem.openForReading(path, &error);
  if (!file) return;
  std::vector<char> buffer(64 * 1024);
  std::uint32_t line = 1;
  // Kept outside the read loop, so a CR LF split between two buffers still ends one line only.
  bool afterCr = false;
  bool ended = false;
  std::string text;
  // Every line end counts, but `wanted` moves on only when its own line ends.
  auto endLine = [&] {
    if (wanted != wantedEnd && wanted->second == line) {
      excerpt->lines.push_back(ExcerptLine{line, std::move(text)});
      ++wanted;
    }
    text.clear();
    ++line;
  };
  while (!ended && wanted != wantedEnd) {
    const SourceFile::ReadResult read = file->read(buffer.data(), buffer.size());
    if (read.error != FsError::kNone || read.bytes == 0) break;
    for (std::size_t i = 0; i < read.bytes && wanted != wantedEnd; ++i) {
      const char byte = buffer[i];
      if (afterCr && byte == '\n') {
        afterCr = false;
        continue;
      }
      afterCr = false;
      if (byte == 0x1A) {
        ended = true;
        break;
      }
      if (byte == '\r' || byte == '\n') {
        afterCr = byte == '\r';
        endLine();
      } else if (wanted->second == line) {
        text.push_back(byte);
      }
    }
  }
  // Also keeps the text read before a Ctrl-Z or a read error.
  if (wanted != wantedEnd && !text.empty()) endLine();  // the last line, with no line end
  (void)file->close();  // read only: nothing of the excerpts hangs on the release
}

}  // namespace

std::vector<FileExcerpt> readExcerpts(const CallGraph& graph, FileSystem& fileSystem,
                                      std::uint32_t around) {
  std::vector<Wanted> wanted;
  wanted.reserve(graph.edges.size() * (2 * around + 1));
  for (const Edge& edge : graph.edges) {
    if (edge.file >= graph.nodes.size() || !graph.nodes[edge.file].path || edge.line == 0) {
      continue;
    }
    const std::uint32_t first = edge.line > around ? edge.line - around : 1;
    for (std::uint32_t line = first; line <= edge.line + around; ++line) {
      wanted.emplace_back(edge.file, line);
    }
  }
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  std::vector<FileExcerpt> excerpts;
  for (auto begin = wanted.begin(); begin != wanted.end();) {
    auto end = begin;
    while (end != wanted.end() && end->first == begin->first) ++end;
    FileExcerpt excerpt;
    excerpt.file = begin->first;
    readLines(fileSystem, *graph.nodes[excerpt.file].path, &*begin, &*begin + (end - begin),
              &excerpt);
    // A file that could not be opened, or is shorter than its first wanted line, gives no excerpt.
    if (!excerpt.lines.empty()) excerpts.push_back(std::move(excerpt));
    begin = end;
  }
  return excerpts;
}

}  // namespace kaltor
