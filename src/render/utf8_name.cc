/*
 * Turns the raw bytes of a name into UTF-8 text. The whole name is judged first, and that one
 * verdict holds for each of its high bytes, so a name is never kept in one part and converted in
 * another.
 */
#include "render/utf8_name.h"

#include "bytes/control_bytes.h"
#include "console/cp437.h"

namespace kaltor {

bool isValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    char32_t min = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, min = 0x80, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, min = 0x800, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, min = 0x10000, code = lead & 0x07;
    } else {
      return false;
    }
    // `i` is below the size here, so the subtraction can't wrap; a sequence cut off by the end is
    // refused.
    if (bytes.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // `min` refuses overlong forms: C0 AF decodes to 0x2F, below 0x80. Surrogates and codes past
    // 0x10FFFF are refused too.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::string utf8Name(std::string_view bytes, bool glyphControls) {
  const bool keep = isValidUtf8(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    const bool control = isControlOrDelete(byte);
    if ((byte >= 0x80 && !keep) || (control && glyphControls)) {
      out.append(cp437Glyph(byte));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace kaltor
