#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graph/call_graph.h"
#include "platform/file_system.h"

namespace kaltor {

// A line of a source file by its number, its bytes as read (code page 437) in its excerpt's
// `text` up to `end`, from where the line before it ends.
struct ExcerptLine {
  std::uint32_t number = 0;
  std::size_t end = 0;
};

// One file's lines, their bytes one after another in one string (a few allocations a file,
// not one a line, however many lines).
struct FileExcerpt {
  NodeId file = kNoNode;           // the program node of the file
  std::string text;                // the lines' bytes, without their line ends
  std::vector<ExcerptLine> lines;  // ascending; lines past the file's end are absent
  bool read = false;               // readExcerptsConcurrently: false where it left the file

  std::string_view lineText(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : lines[i - 1].end;
    return std::string_view(text).substr(begin, lines[i].end - begin);
  }
};

// Every reference's line with `around` lines before and after it, read again from each file
// that holds a reference, and only as far as its last line needed, one excerpt a file in the
// order of their nodes; a table program's (a screen's, menu's or report's) from the code read
// from its table (TableProgram::code), numbered as the program's lines. Lines end as the
// reader ends them (CR LF, LF or CR; Ctrl-Z ends the file). A file that can't be read again gives
// what was read of it: the excerpts show source, they decide nothing.
std::vector<FileExcerpt> readExcerpts(const CallGraph& graph, FileSystem& fileSystem,
                                      std::uint32_t around);

// As readExcerpts, through the file system's concurrent calls alone (so it may run beside
// other calls, on a thread of its own), many files on worker threads too; a file it finds
// nothing at or can't open is left unread, for finishExcerpts.
std::vector<FileExcerpt> readExcerptsConcurrently(const CallGraph& graph, FileSystem& fileSystem,
                                                  std::uint32_t around);

// Reads the files readExcerptsConcurrently left, on this thread, and drops the excerpts that
// hold no line.
void finishExcerpts(const CallGraph& graph, FileSystem& fileSystem, std::uint32_t around,
                    std::vector<FileExcerpt>* excerpts);

}  // namespace kaltor
