#pragma once

#include <string>
#include <string_view>

namespace kaltor {

// The screen as the screen sink sees it: it shows characters, breaks lines, clears, beeps.
// Column bookkeeping and wrapping are the sink's; the console only renders.
class Console {
 public:
  virtual ~Console() = default;
  // Line width at start: 80, or 40 on a narrow display.
  virtual int lineWidth() const = 0;
  virtual void clearScreen() = 0;
  // Shows bytes that each take one column. Control bytes are rendered safely by terminals.
  virtual void show(std::string_view bytes) = 0;
  virtual void newLine() = 0;
  virtual void beep() = 0;
  // Sends buffered output; called before waiting for a key and before the program ends.
  virtual void flush() = 0;
};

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
