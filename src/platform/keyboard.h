#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kaltor {

// Where the typed characters of a plain keyboard are echoed.
class AnswerEcho {
 public:
  virtual ~AnswerEcho() = default;
  virtual void echo(char byte) = 0;
  virtual void beep() = 0;
};

struct Answer {
  std::string text;
  bool broken = false;  // the break key ended the input
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Reads one answer of at most kMaxAnswer characters. The prompt is already on the screen and
  // is passed so that a line editor can redraw it; `echo` shows typed characters.
  virtual Answer readAnswer(std::string_view prompt, AnswerEcho& echo) = 0;
};

inline constexpr std::size_t kMaxAnswer = 255;

}  // namespace kaltor
