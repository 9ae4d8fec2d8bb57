/*
 * Copies names while spelling control bytes as hex escapes, appending each unbroken run of plain
 * bytes in one go.
 */
#include "render/escaped_text.h"

#include "bytes/control_bytes.h"

namespace kaltor {

void appendEscaped(std::string& out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t plain = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (!isControlOrDelete(byte)) continue;
    // For A, line feed, B this appends A; \x0A follows, and the next run starts at index 2.
    out.append(bytes, plain, at - plain);
    out.append("\\x").push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0xF]);
    plain = at + 1;
  }
  out.append(bytes, plain);
}

std::string escaped(std::string_view bytes) {
  std::string out;
  appendEscaped(out, bytes);
  return out;
}

}  // namespace kaltor
