#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "platform/byte_input.h"
#include "platform/keyboard.h"

namespace kaltor {

// Answers read from a pipe or file: LF, CR or CR LF ends an answer, 0x03 is the break key,
// the end of input ends the answer read so far and leaves every later one empty.
class PlainKeyboard : public Keyboard {
 public:
  explicit PlainKeyboard(std::unique_ptr<ByteInput> input) : input_(std::move(input)) {}
  Answer readAnswer(std::string_view prompt, AnswerEcho& echo) override;

 private:
  // The next byte, or -1 at the end of input.
  int next();
  int peek();

  std::unique_ptr<ByteInput> input_;
  std::array<char, 4096> buffer_{};
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool exhausted_ = false;
  // The last answer ended with CR: an LF that comes next belongs to it. It is dropped when the
  // next answer is read, so that a CR-ended answer is taken without waiting for another byte.
  bool lineFeedPending_ = false;
};

}  // namespace kaltor
