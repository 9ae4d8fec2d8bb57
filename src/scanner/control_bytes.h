#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace kaltor {

// The control bytes of dBase source text.
inline constexpr char kNul = 0x00;
inline constexpr char kLf = 0x0A;
inline constexpr char kCr = 0x0D;
inline constexpr char kCtrlZ = 0x1A;  // ends the file

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;

constexpr std::uint64_t byteSwapped(std::uint64_t v) {
  std::uint64_t out = 0;
  for (int i = 0; i < 8; ++i) out |= ((v >> (8 * i)) & 0xFF) << (8 * (7 - i));
  return out;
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

// One bit for each of the 64 bytes at `p` (bit i for p[i]), set where the byte is below 0x1B,
// so that every byte of a ControlBytes set is flagged (and tabs and other controls too, to be
// stepped over). Bytes at or past `end` read as blanks, so a short last block is flagged only
// where it has bytes.
inline std::uint64_t controlByteMask(const char* p, const char* end) {
  char block[64];
  if (end - p < 64) {
    std::memset(block, ' ', sizeof block);
    std::memcpy(block, p, static_cast<std::size_t>(end - p));
    p = block;
  }
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  // Each byte's high bit moves to its own bit of the top byte, without carries.
  constexpr std::uint64_t kGather = 0x0102040810204080ull;
  std::uint64_t mask = 0;
  for (int i = 0; i < 8; ++i) {
    std::uint64_t word;
    std::memcpy(&word, p + 8 * i, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = byteSwapped(word);
    // Exact for each byte: its low seven bits plus 0x65 reach 0x80 from 0x1B up, and a byte
    // with its high bit set is no control byte.
    const std::uint64_t below = ~(((word & kLow7) + kOnes * 0x65) | word) & kHighBits;
    mask |= ((below >> 7) * kGather >> 56) << (8 * i);
  }
  return mask;
}

}  // namespace kaltor
