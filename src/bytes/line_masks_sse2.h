#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "bytes/line_masks_portable.h"

namespace kaltor::sse2 {

// The same masks as portable::lineMasks, sixteen bytes to a compare. Each byte is compared
// with the one before it too (a second load, one byte lower), so an LF after a CR is told
// without moving masks. Blocks seldom hold another special byte: its mask is gathered only
// when there is one (the others are kept as values, not zero where they stand).
inline LineMasks lineMasks(const char* block) {
  const __m128i cr = _mm_set1_epi8(0x0D);
  const __m128i lf = _mm_set1_epi8(0x0A);
  const __m128i firstOrdinary = _mm_set1_epi8(0x1B);
  const __m128i zero = _mm_setzero_si128();
  constexpr int kLanes = kLineMaskBlock / 16;
  __m128i others[kLanes];
  __m128i any = zero;
  LineMasks masks;
  for (int lane = 0; lane < kLanes; ++lane) {
    const char* const at = block + 16 * lane;
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 1));
    const __m128i isCr = _mm_cmpeq_epi8(bytes, cr);
    // Not zero where the byte is below 0x1B: 0x1B less the byte, stopping at zero.
    const __m128i special = _mm_subs_epu8(firstOrdinary, bytes);
    const __m128i lfAfterCr = _mm_and_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(before, cr));
    others[lane] = _mm_andnot_si128(_mm_or_si128(isCr, lfAfterCr), special);
    any = _mm_or_si128(any, others[lane]);
    const auto shift = static_cast<unsigned>(16 * lane);
    masks.cr |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(isCr))} << shift;
  }
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) != 0xFFFF) {
    for (int lane = 0; lane < kLanes; ++lane) {
      const auto shift = static_cast<unsigned>(16 * lane);
      const int zeros = _mm_movemask_epi8(_mm_cmpeq_epi8(others[lane], zero));
      masks.other |= std::uint64_t{static_cast<std::uint16_t>(~zeros)} << shift;
    }
  }
  return masks;
}

}  // namespace kaltor::sse2
