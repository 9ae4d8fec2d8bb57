#pragma once

#include <string_view>

#include "platform/console.h"
#include "platform/keyboard.h"

namespace kaltor {

// The console as a line-oriented sink: it keeps the cursor column, wraps after the last
// column, expands tabs and applies the fit rule to each piece of text.
class ScreenSink : public AnswerEcho {
 public:
  explicit ScreenSink(Console& console);

  int column() const { return column_; }
  int lineWidth() const { return width_; }

  // Text that does not fit in the rest of a started line begins on the next line.
  void writeText(std::string_view text);
  void endLine();
  void moveToColumn(int target);

  // One typed character, shown without the fit rule.
  void echo(char byte) override { put(byte); }
  void beep() override { console_.beep(); }

  Console& console() { return console_; }

 private:
  void put(char byte);
  void showRun(std::string_view run);
  void advance();

  Console& console_;
  int width_;
  int column_ = 1;
};

}  // namespace kaltor
