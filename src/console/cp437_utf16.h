#pragma once

namespace kaltor {

// The code page 437 glyph of a byte as one UTF-16 unit, for consoles that take UTF-16.
char16_t cp437Utf16(unsigned char byte);

// The byte whose code page 437 glyph is `unit`, or -1 when no byte shows it. A printable
// ASCII character is its own byte; NUL and the blank both show as a blank, which is 0x20.
int cp437ByteOf(char16_t unit);

}  // namespace kaltor
