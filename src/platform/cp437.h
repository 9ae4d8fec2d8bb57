#pragma once

#include <string_view>

namespace kaltor {

// The UTF-8 form of the code page 437 glyph for a byte, as the PC console showed it.
std::string_view cp437Glyph(unsigned char byte);

}  // namespace kaltor
