/*
 * Turns a run of up to 64 bytes into a word with one bit a byte, from four compares of sixteen
 * bytes each.
 */
#pragma once

// The stop-byte mask with SSE2, which every x86-64 processor has. It says what
// stopByteMaskPortable says.
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "bytes/control_bytes.h"

namespace kaltor::sse2 {

inline std::uint64_t stopByteMask(const char* p, const char* end) {
  char block[64];
  if (end - p < 64) {
    // A space is none of the four stop bytes, so the padding sets no bit.
    std::memset(block, ' ', sizeof block);
    std::memcpy(block, p, static_cast<std::size_t>(end - p));
    p = block;
  }
  const __m128i nul = _mm_set1_epi8(kNul);
  const __m128i lf = _mm_set1_epi8(kLf);
  const __m128i cr = _mm_set1_epi8(kCr);
  const __m128i ctrlZ = _mm_set1_epi8(kCtrlZ);
  std::uint64_t mask = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, lf)),
                     _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, ctrlZ)));
    // Widened before the shift, which reaches 48: an LF at p[18] is bit 2 of block 1, so bit 18.
    mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(hits))} << (16 * i);
  }
  return mask;
}

}  // namespace kaltor::sse2
