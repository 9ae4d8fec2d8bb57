#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace kaltor {

// The program files a Clipper application links when no make or link file says otherwise:
// every `.PRG` (any letter case) of the folder `prefix` names ("" the current one) and of its
// folders, to a depth of 8, as paths under the prefix in byte order: the link order.
std::vector<std::string> programFilesUnder(FileSystem& fileSystem, const std::string& prefix);

}  // namespace kaltor
