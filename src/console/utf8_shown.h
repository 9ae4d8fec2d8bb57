#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kaltor {

// The first piece of text that should be UTF-8: one printable character, or one byte that
// isn't part of one (a C0 or C1 control, DEL, a byte of no valid sequence).
struct Utf8Piece {
  std::size_t size = 1;    // bytes it takes
  char32_t character = 0;  // when printable
  bool printable = false;
};
Utf8Piece firstUtf8Piece(std::string_view text);  // text is not empty

// Appends UTF-8 text as a terminal may be sent it: a printable character unchanged (as '?'
// when the terminal's character set isn't UTF-8), every other byte as appendShown shows it.
void appendShownUtf8(std::string& out, std::string_view text, bool utf8);

// The same for a console that takes UTF-16: a printable character as its UTF-16 units, every
// other byte as its code page 437 glyph.
void appendShownUtf16(std::u16string& out, std::string_view text);

}  // namespace kaltor
