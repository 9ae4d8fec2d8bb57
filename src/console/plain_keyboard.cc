#include "console/plain_keyboard.h"

#include <unistd.h>

#include <cerrno>

namespace kaltor {

namespace {
constexpr char kBreak = 0x03;
}

int PlainKeyboard::peek() {
  while (pos_ == end_ && !exhausted_) {
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n > 0) {
      pos_ = 0;
      end_ = static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      exhausted_ = true;  // the end of input, or input that can't be read
    }
  }
  return pos_ < end_ ? static_cast<unsigned char>(buffer_[pos_]) : -1;
}

int PlainKeyboard::next() {
  const int byte = peek();
  if (byte >= 0) ++pos_;
  return byte;
}

Answer PlainKeyboard::readAnswer(std::string_view, AnswerEcho& echo) {
  Answer answer;
  if (lineFeedPending_ && peek() == '\n') next();
  lineFeedPending_ = false;
  for (;;) {
    const int byte = next();
    if (byte < 0 || byte == '\n') return answer;
    if (byte == '\r') {
      lineFeedPending_ = true;
      return answer;
    }
    if (byte == kBreak) {
      answer.broken = true;
      return answer;
    }
    if (answer.text.size() >= kMaxAnswer) {
      echo.beep();
      continue;
    }
    answer.text.push_back(static_cast<char>(byte));
    echo.echo(static_cast<char>(byte));
  }
}

}  // namespace kaltor
