/*
 * Cuts the input's bytes into answers: readAnswer takes them through next, and peek alone refills
 * the shared buffer once it is used up.
 */
#include "console/plain_keyboard.h"

namespace kaltor {

namespace {
constexpr char kBreak = 0x03;
}

int PlainKeyboard::peek() {
  if (pos_ == end_ && !exhausted_) {
    pos_ = 0;
    end_ = input_->read(buffer_.data(), buffer_.size());
    exhausted_ = end_ == 0;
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
    // Bytes past the limit are still consumed, each with a beep, so the rest of an overlong line
    // doesn't become the next answer.
    if (answer.text.size() >= kMaxAnswer) {
      echo.beep();
      continue;
    }
    answer.text.push_back(static_cast<char>(byte));
    echo.echo(static_cast<char>(byte));
  }
}

}  // namespace kaltor
