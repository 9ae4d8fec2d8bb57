#pragma once

// The stop-byte mask of the dBase reader's whole-line loop: SSE2 where the compiler targets it
// (every x86-64), eight-byte words elsewhere. The one place that picks, as line_masks.h does.
#if defined(__SSE2__)
#include "bytes/stop_bytes_sse2.h"
namespace kaltor {
using sse2::stopByteMask;
}
#else
#include "bytes/stop_bytes_portable.h"
namespace kaltor {
inline std::uint64_t stopByteMask(const char* p, const char* end) {
  return stopByteMaskPortable(p, end);
}
}  // namespace kaltor
#endif
