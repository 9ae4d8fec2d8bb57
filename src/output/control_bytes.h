#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace kaltor {

// Whether `text` holds a byte below 0x20 (CR, LF, tab and the other control bytes): text
// without one is shown and counted as it stands, one column a byte. Eight bytes are tested
// at a time: a byte below 0x20 sets the high bit of its lane, and only such a byte can.
inline bool hasControlByte(std::string_view text) {
  const char* p = text.data();
  std::size_t left = text.size();
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  for (; left >= 8; p += 8, left -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (((word - kOnes * 0x20) & ~word & kHighBits) != 0) return true;
  }
  for (; left > 0; ++p, --left) {
    if (static_cast<unsigned char>(*p) < 0x20) return true;
  }
  return false;
}

}  // namespace kaltor
