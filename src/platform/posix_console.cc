#include "platform/posix_console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "console/cp437.h"
#include "platform/posix_errors.h"

namespace kaltor {

namespace {
constexpr std::size_t kFlushAt = std::size_t{64} * 1024;
constexpr int kFullWidth = 80;
constexpr int kNarrowWidth = 40;
}  // namespace

PosixConsole::PosixConsole(int fd, bool isTerminal, bool utf8)
    : fd_(fd), isTerminal_(isTerminal), utf8_(utf8), width_(kFullWidth) {
  if (isTerminal_) {
    const int columns = terminalColumns();
    if (columns > 0 && columns < kFullWidth) width_ = kNarrowWidth;
  }
  out_.reserve(kFlushAt + 1024);
}

PosixConsole::~PosixConsole() {
  flush();
}

int PosixConsole::terminalColumns() const {
  struct winsize size {};
  if (::ioctl(fd_, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

void PosixConsole::clearScreen() {
  if (isTerminal_) out_.append("\x1b[H\x1b[2J");
}

void PosixConsole::show(std::string_view bytes) {
  if (!isTerminal_) {
    out_.append(bytes);
  } else {
    appendShown(out_, bytes, utf8_);
  }
  flushIfFull();
}

void PosixConsole::flushIfFull() {
  if (out_.size() >= kFlushAt) flush();
}

void PosixConsole::flush() {
  // The dialogue's screen has no failure: a closed pipe or a full disk behind a redirect
  // loses output. The first failure is kept for an analysis run to report.
  std::size_t done = 0;
  while (done < out_.size()) {
    const ssize_t n = ::write(fd_, out_.data() + done, out_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (failure_ == FsError::kNone) failure_ = n < 0 ? fsErrorFromErrno(errno) : FsError::kOther;
      break;
    }
  }
  out_.clear();
}

}  // namespace kaltor
