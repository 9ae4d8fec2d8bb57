#include "platform/fd_byte_input.h"

#include <unistd.h>

#include <cerrno>

namespace kaltor {

std::size_t FdByteInput::read(char* buffer, std::size_t capacity) {
  for (;;) {
    const auto n = ::read(fd_, buffer, capacity);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return 0;  // input that can't be read ends like the end of input
  }
}

}  // namespace kaltor
