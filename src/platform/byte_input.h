#pragma once

#include <cstddef>

namespace kaltor {

// Bytes as they come from standard input when it is a pipe or a file.
class ByteInput {
 public:
  virtual ~ByteInput() = default;
  // Reads up to `capacity` bytes into `buffer`, waiting for at least one; 0 at the end of the
  // input or when it can't be read any more.
  virtual std::size_t read(char* buffer, std::size_t capacity) = 0;
};

}  // namespace kaltor
