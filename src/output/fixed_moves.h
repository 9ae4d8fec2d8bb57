#pragma once

#include <cstddef>
#include <cstring>
#include <utility>

namespace kaltor {

// Copies exactly N bytes, N a multiple of sixteen, as N / 16 moves of sixteen bytes written out
// one by one: not a call, and not the string move a compiler may pick for a memcpy of a known
// size (slow to start for a line's worth).
template <std::size_t N>
inline void copyFixed(char* to, const char* from) {
  static_assert(N % 16 == 0);
  [&]<std::size_t... Chunk>(std::index_sequence<Chunk...>) {
    (std::memcpy(to + 16 * Chunk, from + 16 * Chunk, 16), ...);
  }
  (std::make_index_sequence<N / 16>{});
}

}  // namespace kaltor
