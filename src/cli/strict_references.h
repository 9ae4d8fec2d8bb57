#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graph/call_graph.h"
#include "platform/file_system.h"

namespace kaltor {

// A reference --strict fails on: a name found nowhere, or one made at run time.
struct BrokenReference {
  std::string file;        // the file of the statement, as the outputs name it
  std::uint32_t line = 0;  // 0 for a file the build list names that is not on disk
  bool dynamic = false;
  std::string name;  // the name looked for, or the expression
};

// The broken references of the graph, by file, line and name, each once; without the
// dynamic ones when `missingOnly`. A file the build list names that is not on disk is one,
// told at the build file.
std::vector<BrokenReference> brokenReferences(const CallGraph& graph, bool missingOnly);

// The references a --allow file accepts: a line is a place (`file:line`, the file as --strict
// prints it) or a NAME (a missing name in any letter case, its extension optional, or a
// dynamic expression as written); `#` begins a comment, blanks around an entry are dropped.
struct AllowList {
  std::vector<std::string> places;
  std::vector<std::string> names;  // missing names folded to upper case
  std::vector<std::string> expressions;
};
AllowList parseAllowList(std::string_view text);
bool allows(const AllowList& list, const BrokenReference& reference);

// The whole of a --allow file; none with `*error` set when it can't be read.
std::optional<std::string> readAllowFile(FileSystem& fileSystem, const std::string& path,
                                         FsError* error);

// `file:line: missing NAME` or `file:line: dynamic EXPR` and a line end, names shown safe;
// `file: missing NAME` where there is no line.
std::string brokenReferenceLine(const BrokenReference& reference);

}  // namespace kaltor
