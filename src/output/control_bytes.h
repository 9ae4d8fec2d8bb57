#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace kaltor {

// Whether `text` holds a byte below 0x20 (CR, LF, tab and the other control bytes): text
// without one is shown and counted as it stands, one column a byte. Eight bytes are tested
// at a time, the last eight overlapping the ones before: a byte below 0x20 sets the high bit
// of its lane, and only such a byte can.
inline bool hasControlByte(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  const char* const p = text.data();
  const std::size_t size = text.size();
  if (size < 4) {
    for (std::size_t at = 0; at < size; ++at) {
      if (static_cast<unsigned char>(p[at]) < 0x20) return true;
    }
    return false;
  }
  if (size < 8) {
    // Two overlapping four-byte pieces, as one word.
    std::uint32_t front;
    std::uint32_t back;
    std::memcpy(&front, p, sizeof front);
    std::memcpy(&back, p + size - 4, sizeof back);
    const std::uint64_t word = (std::uint64_t{back} << 32) | front;
    return ((word - kOnes * 0x20) & ~word & kHighBits) != 0;
  }
  std::uint64_t flags = 0;
  std::uint64_t word;
  for (std::size_t at = 0; at + 8 < size; at += 8) {
    std::memcpy(&word, p + at, sizeof word);
    flags |= (word - kOnes * 0x20) & ~word;
  }
  std::memcpy(&word, p + size - 8, sizeof word);
  flags |= (word - kOnes * 0x20) & ~word;
  return (flags & kHighBits) != 0;
}

// Copies `size` bytes as memcpy does; a piece of up to 64 bytes, an item line, in moves of a
// fixed size from its front and its back (overlapping in the middle) instead of a call.
inline void copyBytes(char* to, const char* from, std::size_t size) {
  auto copyEnds = [to, from, size](auto chunk) {
    decltype(chunk) head;
    decltype(chunk) tail;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + size - sizeof tail, sizeof tail);
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + size - sizeof tail, &tail, sizeof tail);
  };
  struct Bytes16 {
    std::uint64_t words[2];
  };
  struct Bytes32 {
    std::uint64_t words[4];
  };
  if (size >= 4 && size < 8) {
    copyEnds(std::uint32_t{});
  } else if (size >= 8 && size <= 16) {
    copyEnds(std::uint64_t{});
  } else if (size > 16 && size <= 32) {
    copyEnds(Bytes16{});
  } else if (size > 32 && size <= 64) {
    copyEnds(Bytes32{});
  } else if (size > 64) {
    std::memcpy(to, from, size);
  } else {
    for (std::size_t at = 0; at < size; ++at) to[at] = from[at];
  }
}

}  // namespace kaltor
