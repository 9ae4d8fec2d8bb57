#pragma once

#include "platform/byte_input.h"

namespace kaltor {

// A file descriptor read with read(2), on POSIX and under the Windows C runtime alike.
class FdByteInput : public ByteInput {
 public:
  explicit FdByteInput(int fd) : fd_(fd) {}
  std::size_t read(char* buffer, std::size_t capacity) override;

 private:
  int fd_;
};

}  // namespace kaltor
