#pragma once

#include <string>
#include <string_view>

namespace kaltor {

// The UTF-8 form of the code page 437 glyph for a byte, as the PC console showed it.
std::string_view cp437Glyph(unsigned char byte);

// Appends bytes as a terminal may be sent them, one column each: printable ASCII unchanged,
// every other byte as its glyph, in UTF-8 or else as '?'.
void appendShown(std::string& out, std::string_view bytes, bool utf8);

}  // namespace kaltor
