#pragma once

// The masks of a block of bytes that the line reader looks for line ends in: SSE2 where the
// compiler targets it (every x86-64), eight-byte words elsewhere. The one place that picks.
#if defined(__SSE2__)
#include "bytes/line_masks_sse2.h"
namespace kaltor {
using sse2::lineMasks;
}
#else
#include "bytes/line_masks_portable.h"
namespace kaltor {
using portable::lineMasks;
}
#endif
