#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "graph/graph_builder.h"

namespace kaltor {

// START as the command line gives it. With a drive prefix (meant as the dialogue's first
// answer: one letter gets `:`) the start is looked up under it like every other name;
// without, the folder part of START is the prefix.
StartProgram startProgramFrom(std::string_view start, const std::optional<std::string>& drive);

}  // namespace kaltor
