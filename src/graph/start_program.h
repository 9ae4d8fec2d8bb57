#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kaltor {

// Where an analysis run starts: the file to open and the prefix every name the application
// references is looked up under.
struct StartProgram {
  std::string path;    // as given, `.PRG` added when it has no extension: `app/MAIN.PRG`
  std::string prefix;  // `app/`; or the drive prefix when one is given
};

// START as the command line gives it. With a drive prefix (meant as the dialogue's first
// answer: one letter gets `:`) the start is looked up under it like every other name;
// without, the folder part of START is the prefix.
StartProgram startProgramFrom(std::string_view start, const std::optional<std::string>& drive);

}  // namespace kaltor
