#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graph/call_graph.h"
#include "platform/file_system.h"

namespace kaltor {

// The source files on disk beside the ones reached: every regular file of the folders of the
// start programs and of CallGraph::foldersReached whose extension is .PRG, .FRM, .LBL or .FMT
// in any letter case, each marked reached or not. A file counts as reached when it is the
// same file (by identity, so through a symbolic link too) as one a node of the graph names;
// as listed when it is the same file as one the build list names.

struct FolderFile {
  std::string path;                    // the folder as the graph names it, then the entry's name
  NodeKind kind = NodeKind::kProgram;  // kProgram, kForm, kLabel or kFormat by extension
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool reached = false;
  bool listed = false;  // named by the build list (CallGraph::buildList)
};

struct FolderFiles {
  std::vector<FolderFile> files;        // sorted by path
  std::vector<std::string> unreadable;  // folders that could not be listed
  // By file of CallGraph::buildList: whether it is on disk and reached.
  std::vector<bool> listedReached;
};

FolderFiles listFolderFiles(const CallGraph& graph, FileSystem& fileSystem);

}  // namespace kaltor
