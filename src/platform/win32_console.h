#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/console.h"

namespace kaltor {

// Standard output as the screen. On a console window every byte is shown as its code page
// 437 glyph, as the PC console showed it, written as UTF-16 so that no byte acts as a
// control; text that is UTF-8 already shows its own characters. On a pipe or file every byte goes
// out unchanged and a line end is CR LF.
class Win32Console : public Console {
 public:
  Win32Console(HANDLE output, bool isConsole);
  ~Win32Console() override;
  Win32Console(const Win32Console&) = delete;
  Win32Console& operator=(const Win32Console&) = delete;

  int lineWidth() const override { return width_; }
  void clearScreen() override;
  void show(std::string_view bytes) override;
  void showUtf8(std::string_view text) override;
  void newLine() override;
  void beep() override;
  void flush() override;

  bool isConsole() const { return isConsole_; }
  // The console's cursor and size; false when they can't be read.
  bool screenInfo(CONSOLE_SCREEN_BUFFER_INFO* info);
  // Writes what is buffered, then puts the cursor at `where`.
  void moveCursor(COORD where);
  // Scrolls the whole buffer up by `lines` from its last row; the cursor ends there.
  void scrollUp(int lines, SHORT lastRow);

 private:
  void flushIfFull();

  HANDLE output_;
  bool isConsole_;
  int width_;
  DWORD savedMode_ = 0;
  bool modeChanged_ = false;
  std::string bytes_;      // plain screen
  std::u16string glyphs_;  // console window
};

}  // namespace kaltor
