#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace kaltor {

// The control bytes of dBase source text.
inline constexpr char kNul = 0x00;
inline constexpr char kLf = 0x0A;
inline constexpr char kCr = 0x0D;
inline constexpr char kCtrlZ = 0x1A;  // ends the file

// Whether an output shows `byte` other than as it stands: the control bytes below 0x20 and
// DEL. (The dialogue's screen and report test below 0x20 only: output/control_bytes.h.)
constexpr bool isControlOrDelete(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}

// A set of control bytes that end a run of ordinary text: each below 0x1B.
using ControlBytes = std::array<bool, 256>;

constexpr ControlBytes controlBytes(std::initializer_list<char> bytes) {
  ControlBytes set{};
  for (const char c : bytes) set[static_cast<unsigned char>(c)] = true;
  return set;
}

// The first byte in [p, end) that is in `set`, or end. Eight bytes are tested at a time: the
// word trick flags every byte below 0x1B (above the first flagged byte a borrow may flag one
// more, so each flagged byte is looked at itself). Such bytes outside the set (a tab, or an LF
// where it is ordinary) are stepped over.
inline const char* findControlByte(const char* p, const char* end, const ControlBytes& set) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      const std::uint64_t below = (word - kOnes * 0x1B) & ~word & kHighBits;
      if (below == 0) {
        p += 8;
        continue;
      }
      p += std::countr_zero(below) / 8;
      if (set[static_cast<unsigned char>(*p)]) return p;
      ++p;
    }
  }
  while (p < end && !set[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

}  // namespace kaltor
