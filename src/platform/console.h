#pragma once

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
  // Shows text that is UTF-8 already (a DOT or JSON document), no line end in it: a terminal
  // gets its printable characters as they are and every other byte as show() renders it.
  virtual void showUtf8(std::string_view text) = 0;
  virtual void newLine() = 0;
  virtual void beep() = 0;
  // Sends buffered output; called before waiting for a key and before the program ends.
  virtual void flush() = 0;
};

}  // namespace kaltor
