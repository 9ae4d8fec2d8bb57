#pragma once

#include <cstdint>
#include <cstring>

namespace kaltor {

inline constexpr int kLineMaskBlock = 64;

// What the line reader looks for in a block of 64 bytes, one bit a byte, the block's first
// byte the lowest bit: its CRs, and the other bytes below 0x1B (every byte the reader treats
// specially is one) leaving out each LF right after a CR.
struct LineMasks {
  std::uint64_t cr = 0;
  std::uint64_t other = 0;
};

namespace portable {

// Eight bytes at a time: each lane's high bit is set exactly where the lane holds a byte of
// the kind (lanes are kept from carrying into one another), then gathered into eight bits.
// The byte before the block is read too: it tells whether an LF at the start follows a CR.
inline LineMasks lineMasks(const char* block) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  // The high bit of each lane set where the lane is not zero.
  const auto nonZero = [](std::uint64_t word) { return ((word & kLow7) + kLow7) | word; };
  // The high bits of the lanes, as eight bits.
  const auto gather = [](std::uint64_t flags) {
    return ((flags & kHigh) >> 7) * 0x0102040810204080ull >> 56;
  };
  std::uint64_t cr = 0;
  std::uint64_t lf = 0;
  std::uint64_t special = 0;
  for (int at = 0; at < kLineMaskBlock; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, block + at, sizeof word);
    const auto shift = static_cast<unsigned>(at);
    cr |= gather(~nonZero(word ^ (kOnes * 0x0D))) << shift;
    lf |= gather(~nonZero(word ^ (kOnes * 0x0A))) << shift;
    // A lane below 0x1B: its high bit clear, and its low seven bits plus 0x65 below 0x80.
    special |= gather(~(((word & kLow7) + kOnes * 0x65) | word)) << shift;
  }
  const std::uint64_t crBefore = block[-1] == 0x0D ? 1 : 0;
  return {cr, special & ~cr & ~(lf & ((cr << 1) | crBefore))};
}

}  // namespace portable
}  // namespace kaltor
