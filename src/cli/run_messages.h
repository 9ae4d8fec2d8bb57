#pragma once

#include <string>
#include <string_view>

#include "platform/fs_error.h"

namespace kaltor {

// A name as a message shows it: bytes that are not printable ASCII as \xNN, so that no name
// read from a source or a folder can act on the terminal.
std::string shownName(std::string_view name);

// What a failure of the file system means, in words for a message.
std::string_view failureWords(FsError error);

// `kaltor: <what> <name>: <failure words>` and a line end.
std::string fileMessage(std::string_view what, std::string_view name, FsError error);

}  // namespace kaltor
