#pragma once

#include <string>
#include <vector>

#include "graph/call_graph.h"
#include "platform/file_system.h"

namespace kaltor {

// The program files a Clipper application links when no make or link file says otherwise:
// every `.PRG` (any letter case) of the folder `prefix` names ("" the current one) and of its
// folders, to a depth of 8, as paths under the prefix in byte order: the link order.
std::vector<std::string> programFilesUnder(FileSystem& fileSystem, const std::string& prefix);

// The program files a Clipper application links, in link order: those of its build list that
// are on disk, in the list's order; with no build list (its file empty), programFilesUnder.
std::vector<std::string> linkedFiles(FileSystem& fileSystem, const std::string& prefix,
                                     const ApplicationBuildList& buildList);

}  // namespace kaltor
