/*
 * Splits text into pieces with firstUtf8Piece and appends each in the form the output takes, UTF-8
 * bytes or UTF-16 units. Both loops drop piece.size bytes a turn, at least 1, so they end on any
 * input.
 */
#include "console/utf8_shown.h"

#include "console/cp437.h"
#include "console/cp437_utf16.h"

namespace kaltor {

namespace {

bool printable(char32_t c) {
  return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0);
}

}  // namespace

Utf8Piece firstUtf8Piece(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  Utf8Piece piece;
  if (lead < 0x80) {
    piece.character = lead;
    piece.printable = printable(lead);
    return piece;
  }
  std::size_t size = 0;
  char32_t c = 0;
  char32_t least = 0;  // shorter forms (overlong) are refused
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return piece;
  }
  if (text.size() < size) return piece;
  // Each continuation byte adds six bits: E2 82 AC gives 0x2, 0x82, then 0x20AC.
  for (std::size_t i = 1; i < size; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return piece;
    c = (c << 6) | (byte(i) & 0x3F);
  }
  // E0 80 80 decodes to 0, below 0x800, and ED A0 80 to the surrogate 0xD800: both are refused.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return piece;
  if (!printable(c)) return piece;
  // Set only after every check, so a refused sequence keeps size 1 and decoding resumes at its
  // second byte.
  piece.size = size;
  piece.character = c;
  piece.printable = true;
  return piece;
}

void appendShownUtf8(std::string& out, std::string_view text, bool utf8) {
  while (!text.empty()) {
    const Utf8Piece piece = firstUtf8Piece(text);
    if (!piece.printable) {
      appendShown(out, text.substr(0, 1), utf8);
    } else if (utf8 || piece.size == 1) {
      out.append(text.substr(0, piece.size));
    } else {
      out.push_back('?');
    }
    text.remove_prefix(piece.size);
  }
}

void appendShownUtf16(std::u16string& out, std::string_view text) {
  while (!text.empty()) {
    const Utf8Piece piece = firstUtf8Piece(text);
    if (!piece.printable) {
      out.push_back(cp437Utf16(static_cast<unsigned char>(text[0])));
    } else if (piece.character < 0x10000) {
      out.push_back(static_cast<char16_t>(piece.character));
    } else {
      // A surrogate pair: 0x1F600 leaves offset 0xF600, giving 0xD83D and 0xDE00.
      const char32_t offset = piece.character - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
    }
    text.remove_prefix(piece.size);
  }
}

}  // namespace kaltor
