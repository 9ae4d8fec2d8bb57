#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "bytes/control_bytes.h"

namespace kaltor {

// The 64 bytes at `p` as the dBase reader's whole-line loop sees them: bit i is set where
// p[i] is a NUL, LF, CR or Ctrl-Z. Bytes at or past `end` are none of them.
inline std::uint64_t stopByteMaskPortable(const char* p, const char* end) {
  char block[64];
  if (end - p < 64) {
    std::memset(block, ' ', sizeof block);
    std::memcpy(block, p, static_cast<std::size_t>(end - p));
    p = block;
  }
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kLow7 = kOnes * 0x7F;
  // The high bit of each byte that is zero, exact (no borrow between bytes).
  const auto zeroBytes = [&](std::uint64_t v) { return ~(((v & kLow7) + kLow7) | v) & ~kLow7; };
  std::uint64_t mask = 0;
  for (int i = 0; i < 8; ++i) {
    std::uint64_t word = 0;
    for (int b = 0; b < 8; ++b) {  // little-endian order whatever the machine's
      word |= std::uint64_t{static_cast<unsigned char>(p[8 * i + b])} << (8 * b);
    }
    const std::uint64_t hits = zeroBytes(word) | zeroBytes(word ^ (kOnes * kLf)) |
                               zeroBytes(word ^ (kOnes * kCr)) | zeroBytes(word ^ (kOnes * kCtrlZ));
    // Each byte's high bit moves to its own bit of the top byte, without carries.
    mask |= ((hits >> 7) * 0x0102040810204080ull >> 56) << (8 * i);
  }
  return mask;
}

}  // namespace kaltor
