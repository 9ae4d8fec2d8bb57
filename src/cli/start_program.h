#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graph/graph_builder.h"
#include "platform/file_system.h"

namespace kaltor {

// START as an analysis run takes it. With -d, `folder` names the application's folder: START
// and every name the application references are looked up in it (`-d ../app MAIN` is
// `../app/MAIN.PRG`); without, the folder part of START is the prefix.
StartProgram startProgramFrom(std::string_view start, const std::optional<std::string>& folder);

// Why `start` can't be read, as message lines for standard error: a START that is a folder
// names one of its programs to give instead; one that names no file names the (at most 3)
// .PRG files of its folder whose names are closest to it.
std::string unreadableStartMessage(FileSystem& fileSystem, std::string_view given,
                                   const StartProgram& start, FsError error);

// The names in `candidates` closest to `name` (letter case aside), at most `most`, the
// closest first; ties in the order of the names.
std::vector<std::string> closestNames(std::string_view name,
                                      const std::vector<std::string>& candidates, std::size_t most);

}  // namespace kaltor
