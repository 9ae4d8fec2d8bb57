#pragma once

#include <string>
#include <string_view>

namespace kaltor {

// A name read from a source file (code page 437 bytes) as UTF-8 text for DOT and JSON: a
// name that is valid UTF-8 already is kept as it is; any other name has every byte from 0x80
// up written as its code page 437 character. With `glyphControls`, control bytes and 0x7F
// are written as their code page 437 characters too (DOT has no escape for them).
std::string utf8Name(std::string_view bytes, bool glyphControls);

bool isValidUtf8(std::string_view bytes);

}  // namespace kaltor
