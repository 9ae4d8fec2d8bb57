#pragma once

#include <array>
#include <cstddef>

#include "platform/console.h"

namespace kaltor {

// Answers read from a pipe or file: LF, CR or CR LF ends an answer, 0x03 is the break key,
// the end of input ends the answer read so far and leaves every later one empty.
class PlainKeyboard : public Keyboard {
 public:
  explicit PlainKeyboard(int fd) : fd_(fd) {}
  Answer readAnswer(std::string_view prompt, AnswerEcho& echo) override;

 private:
  // The next byte, or -1 at the end of input.
  int next();
  int peek();

  int fd_;
  std::array<char, 4096> buffer_{};
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool exhausted_ = false;
  // The last answer ended with CR: an LF that comes next belongs to it. It is dropped when the
  // next answer is read, so that a CR-ended answer is taken without waiting for another byte.
  bool lineFeedPending_ = false;
};

}  // namespace kaltor
