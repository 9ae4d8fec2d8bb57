#pragma once

#include <string>

#include "platform/keyboard.h"
#include "platform/posix_console.h"

namespace kaltor {

// Answers typed at a terminal, edited with the line editor while the terminal is in raw
// mode. The line is drawn on the screen when the screen is that terminal; when the screen
// is a pipe or file, it is drawn on the keyboard's own terminal and the screen gets the
// finished answer as a plain keyboard would echo it.
class TerminalKeyboard : public Keyboard {
 public:
  TerminalKeyboard(int fd, PosixConsole& screen);
  ~TerminalKeyboard() override;
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  Answer readAnswer(std::string_view prompt, AnswerEcho& echo) override;

 private:
  // The next byte typed; kTimedOut when `waitMs` passed first, kEnd when nothing more comes.
  static constexpr int kTimedOut = -1;
  static constexpr int kEnd = -2;
  int readByte(int waitMs);
  int displayWidth() const;
  void display(std::string_view bytes);
  Answer readCooked(AnswerEcho& echo);

  int fd_;
  PosixConsole& screen_;
  int displayFd_ = -1;  // the keyboard's terminal, when the screen is not a terminal
  bool ownsDisplayFd_ = false;
};

}  // namespace kaltor
