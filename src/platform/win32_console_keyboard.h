#pragma once

#include <windows.h>

#include <string>

#include "platform/keyboard.h"
#include "platform/win32_console.h"

namespace kaltor {

// Answers typed at a console window, read key by key with ReadConsoleInputW and edited by the
// line editor, with the same table of keys as a terminal: a character is inserted at the cursor
// (over 255: refused with a beep); Backspace deletes before the cursor; Delete and Ctrl-D at it;
// Left, Right, Home, End and Ctrl-B, Ctrl-F, Ctrl-A, Ctrl-E move; Ctrl-K deletes to the end; Ctrl-U
// and Esc clear the answer; Enter ends it; Ctrl-C and Ctrl-Break are the break keys. Typed
// characters are taken as the code page 437 bytes whose glyphs they are; a character with no such
// byte is ignored.
class Win32ConsoleKeyboard : public Keyboard {
 public:
  Win32ConsoleKeyboard(HANDLE input, Win32Console& screen) : input_(input), screen_(screen) {}
  Answer readAnswer(std::string_view prompt, AnswerEcho& echo) override;

 private:
  HANDLE input_;
  Win32Console& screen_;
};

}  // namespace kaltor
