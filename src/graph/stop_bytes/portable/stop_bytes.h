#pragma once

// The stop-byte mask where no vector form is chosen by the build (src/CMakeLists.txt).
#include "graph/stop_bytes_portable.h"

namespace kaltor {

inline std::uint64_t stopByteMask(const char* p, const char* end) {
  return stopByteMaskPortable(p, end);
}

}  // namespace kaltor
