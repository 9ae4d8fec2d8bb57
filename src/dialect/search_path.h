#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace kaltor {

// Reads `SET PATH TO a;b` as FoxPro 2.x and dBase III Plus do: the folders the runtime looks
// in for a file the current folder does not hold, in order. Between folders a `;` or a `,`,
// blanks around them removed; the list written as words or as one string literal ("a;b",
// 'a;b', [a;b]). Keywords in any case (`set path to`). An `&&` comment ends the list. None
// when the statement is no SET PATH TO; no folder for `SET PATH TO` alone and for a list made
// at run time (a macro, an expression), which is never followed.
std::optional<std::vector<std::string_view>> readSearchPath(std::string_view statement);

}  // namespace kaltor
