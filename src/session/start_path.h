#pragma once

#include <string>
#include <string_view>

namespace kaltor {

// The first answer as the prefix of every path opened: a lone character gets ":".
std::string drivePrefixFrom(std::string_view answer);

// The second answer as the start file name: ".PRG" appended, or "PRG" after its first ".".
std::string startFileNameFrom(std::string_view answer);

}  // namespace kaltor
