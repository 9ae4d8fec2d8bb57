#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "graph/call_graph.h"
#include "render/folder_files.h"

namespace kaltor {

// --unused: the files of the application's folders that no start program reaches, and the
// procedures of the files read that no reached visit runs.
struct UnusedAnswer {
  std::vector<std::string> files;       // paths, sorted
  std::string buildFile;                // the build list's file; empty where there is none
  std::vector<bool> listed;             // by file: named by the build list
  std::vector<NodeId> procedures;       // in file path, then line order
  std::vector<std::string> unreadable;  // folders that could not be listed
  std::size_t dynamicReferences = 0;    // a file above may still be run through one of these
};

UnusedAnswer findUnused(const CallGraph& graph, const FolderFiles& folders);

// One line each: the file's path, or `file:line  NAME (PROC)`; then a line per folder that
// could not be read, and the count of dynamic references when there are any. With a build
// list, the files it names come first, then the others, then the procedures, each group
// under a heading where it has any.
void writeUnused(const CallGraph& graph, const UnusedAnswer& answer, std::string& out);

}  // namespace kaltor
