#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graph/call_graph.h"
#include "platform/file_system.h"

namespace kaltor {

// Lines of a source file as its bytes read (code page 437), by line number.
struct ExcerptLine {
  std::uint32_t number = 0;
  std::string text;
};

struct FileExcerpt {
  NodeId file = kNoNode;           // the program node of the file
  std::vector<ExcerptLine> lines;  // ascending; lines past the file's end are absent
};

// Every reference's line with `around` lines before and after it, read again from each file
// that holds a reference, and only as far as its last line needed. Lines end as the reader
// ends them (CR LF, LF or CR; Ctrl-Z ends the file). A file that can't be read again gives
// what was read of it: the excerpts show source, they decide nothing.
std::vector<FileExcerpt> readExcerpts(const CallGraph& graph, FileSystem& fileSystem,
                                      std::uint32_t around);

}  // namespace kaltor
