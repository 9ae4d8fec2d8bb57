#pragma once

#include <string>
#include <string_view>

namespace kaltor {

// A name or path for a text output (the tree, the answers to the questions): every control
// byte (below 0x20, and 0x7F) is written as `\xHH`, so that a name read with a line feed in
// it still keeps its entry on one line. Other bytes pass as read.
void appendEscaped(std::string& out, std::string_view bytes);
std::string escaped(std::string_view bytes);

}  // namespace kaltor
