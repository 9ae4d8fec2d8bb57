#pragma once

#include "platform/console.h"
#include "platform/posix_console.h"

namespace kaltor {

// Answers typed at a terminal, read in raw mode while the answer is typed.
class TerminalKeyboard : public Keyboard {
 public:
  TerminalKeyboard(int fd, PosixConsole& screen) : fd_(fd), screen_(screen) {}
  Answer readAnswer(std::string_view prompt, AnswerEcho& echo) override;

 private:
  int fd_;
  PosixConsole& screen_;
};

}  // namespace kaltor
