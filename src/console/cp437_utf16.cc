/*
 * Converts between code page 437 bytes and UTF-16 units by way of a table of 256 units, decoded on
 * first use from the UTF-8 glyphs and searched in the other direction for the byte of a unit.
 */
#include "console/cp437_utf16.h"

#include <array>
#include <string_view>

#include "console/cp437.h"

namespace kaltor {

namespace {

// Every glyph of the code page lies in the Basic Multilingual Plane: one to three UTF-8
// bytes, one UTF-16 unit.
char16_t decodeUtf8(std::string_view utf8) {
  // The mask undoes the sign extension of a signed char.
  const auto b = [&](std::size_t i) { return static_cast<char16_t>(utf8[i] & 0xFF); };
  switch (utf8.size()) {
    case 1:
      return b(0);
    case 2:
      return static_cast<char16_t>(((b(0) & 0x1F) << 6) | (b(1) & 0x3F));
    default:
      // Four, six and six bits: E2 96 88 gives 0x2000 | 0x0580 | 0x0008, which is 0x2588.
      return static_cast<char16_t>(((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F));
  }
}

const std::array<char16_t, 256>& table() {
  static const std::array<char16_t, 256> units = [] {
    std::array<char16_t, 256> result{};
    for (int byte = 0; byte < 256; ++byte) {
      result[static_cast<std::size_t>(byte)] =
          decodeUtf8(cp437Glyph(static_cast<unsigned char>(byte)));
    }
    return result;
  }();
  return units;
}

}  // namespace

char16_t cp437Utf16(unsigned char byte) {
  return table()[byte];
}

int cp437ByteOf(char16_t unit) {
  if (unit >= 0x20 && unit < 0x7F) return unit;
  const auto& units = table();
  for (int byte = 1; byte < 256; ++byte) {
    if (units[static_cast<std::size_t>(byte)] == unit) return byte;
  }
  return -1;
}

}  // namespace kaltor
