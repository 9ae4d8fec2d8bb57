/*
 * Gathers screen output in one buffer and writes it to a descriptor when the buffer is full, on
 * flush and at destruction. For a terminal, show and showUtf8 first build the displayed form in
 * shown_; for a pipe or file the bytes go into the buffer as they came. Both paths end in append,
 * so output keeps its order.
 */
#include "platform/posix_console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "console/cp437.h"
#include "console/utf8_shown.h"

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
    // A terminal of 79 columns gets a width of 40; 80 or more, or 0 for unknown, keeps 80.
    if (columns > 0 && columns < kFullWidth) width_ = kNarrowWidth;
  }
  out_.resize(kFlushAt);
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
  if (isTerminal_) append("\x1b[H\x1b[2J");
}

void PosixConsole::show(std::string_view bytes) {
  if (!isTerminal_) return append(bytes);
  shown_.clear();
  appendShown(shown_, bytes, utf8_);
  append(shown_);
}

void PosixConsole::showUtf8(std::string_view text) {
  if (!isTerminal_) return append(text);
  shown_.clear();
  appendShownUtf8(shown_, text, utf8_);
  append(shown_);
}

void PosixConsole::appendPastTheEnd(std::string_view bytes) {
  while (!bytes.empty()) {
    // flush leaves used_ at 0 even when the write fails, so each round has room and the loop ends.
    if (used_ == out_.size()) flush();
    const std::size_t n = std::min(bytes.size(), out_.size() - used_);
    std::memcpy(out_.data() + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
  }
}

void PosixConsole::flush() {
  // The screen has no failure: a closed pipe or a full disk behind a redirect loses output.
  std::size_t done = 0;
  while (done < used_) {
    const ssize_t n = ::write(fd_, out_.data() + done, used_ - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  used_ = 0;
}

}  // namespace kaltor
