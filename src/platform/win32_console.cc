/*
 * Collects screen output and writes it in bulk, as UTF-16 units in glyphs_ for a console window or
 * as bytes in bytes_ for a pipe or file. The output methods append to the buffer that isConsole_
 * selects, and flush empties both. Whatever reads or moves the cursor, or clears the window,
 * flushes first, because it acts on the console at once and would overtake text still buffered.
 */
#include "platform/win32_console.h"

#include <algorithm>

#include "console/cp437_utf16.h"
#include "console/utf8_shown.h"

namespace kaltor {

namespace {
constexpr std::size_t kFlushAt = 64 * 1024;
constexpr int kFullWidth = 80;
constexpr int kNarrowWidth = 40;
constexpr DWORD kMaxChunk = 16 * 1024;
}  // namespace

Win32Console::Win32Console(HANDLE output, bool isConsole)
    : output_(output), isConsole_(isConsole), width_(kFullWidth) {
  if (!isConsole_) return;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(output_, &info) && info.dwSize.X < kFullWidth) {
    // There are just two widths: a buffer of 79 columns gives 40, not 79.
    width_ = kNarrowWidth;
  }
  // The screen sink breaks its lines itself, right after the last column; the console's own
  // wrap would add a second line break where the buffer is exactly as wide as the line.
  if (GetConsoleMode(output_, &savedMode_)) {
    const DWORD mode = (savedMode_ | ENABLE_PROCESSED_OUTPUT) & ~DWORD{ENABLE_WRAP_AT_EOL_OUTPUT};
    modeChanged_ = SetConsoleMode(output_, mode) != 0;
  }
}

Win32Console::~Win32Console() {
  // Buffered text was laid out for a console that doesn't wrap, so it has to go out before the old
  // mode returns.
  flush();
  if (modeChanged_) SetConsoleMode(output_, savedMode_);
}

void Win32Console::clearScreen() {
  if (!isConsole_) return;
  flush();
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output_, &info)) return;
  const COORD home{0, 0};
  // Covers the whole buffer, with the rows scrolled out of view: 80 by 300 is 24000 cells.
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  if (!FillConsoleOutputCharacterW(output_, L' ', cells, home, &done)) return;
  if (!FillConsoleOutputAttribute(output_, info.wAttributes, cells, home, &done)) return;
  SetConsoleCursorPosition(output_, home);
}

void Win32Console::show(std::string_view bytes) {
  if (isConsole_) {
    for (const char c : bytes) glyphs_.push_back(cp437Utf16(static_cast<unsigned char>(c)));
  } else {
    bytes_.append(bytes);
  }
  flushIfFull();
}

void Win32Console::showUtf8(std::string_view text) {
  if (isConsole_) {
    appendShownUtf16(glyphs_, text);
  } else {
    bytes_.append(text);
  }
  flushIfFull();
}

void Win32Console::newLine() {
  if (isConsole_) {
    glyphs_.append(u"\r\n");
  } else {
    bytes_.append("\r\n");
  }
  flushIfFull();
}

void Win32Console::beep() {
  if (isConsole_) {
    glyphs_.push_back(u'\a');
  } else {
    bytes_.push_back('\a');
  }
}

bool Win32Console::screenInfo(CONSOLE_SCREEN_BUFFER_INFO* info) {
  flush();
  return GetConsoleScreenBufferInfo(output_, info) != 0;
}

void Win32Console::moveCursor(COORD where) {
  flush();
  SetConsoleCursorPosition(output_, where);
}

void Win32Console::scrollUp(int lines, SHORT lastRow) {
  moveCursor(COORD{0, lastRow});
  // A line feed scrolls the buffer only when the cursor is on its last row; on a higher row it
  // would just move down. `lines` must not be negative, since the cast would make it a huge count.
  glyphs_.append(static_cast<std::size_t>(lines), u'\n');
  flush();
}

void Win32Console::flushIfFull() {
  if (bytes_.size() >= kFlushAt || glyphs_.size() >= kFlushAt) flush();
}

void Win32Console::flush() {
  // The screen has no failure: output that can't be written is lost.
  std::size_t done = 0;
  // A call may take less than it was offered, so `done` advances by what was really put. 100000
  // units take at least seven calls: six of 16384 and one of 1696. A call that puts nothing ends
  // the loop, which would otherwise spin.
  while (done < glyphs_.size()) {
    DWORD put = 0;
    const auto want = static_cast<DWORD>(std::min<std::size_t>(glyphs_.size() - done, kMaxChunk));
    if (!WriteConsoleW(output_, glyphs_.data() + done, want, &put, nullptr) || put == 0) break;
    done += put;
  }
  // Cleared after a failure too, or the lost text would pile up and be tried again at every flush.
  glyphs_.clear();
  done = 0;
  while (done < bytes_.size()) {
    DWORD put = 0;
    const auto want = static_cast<DWORD>(std::min<std::size_t>(bytes_.size() - done, kMaxChunk));
    if (!WriteFile(output_, bytes_.data() + done, want, &put, nullptr) || put == 0) break;
    done += put;
  }
  bytes_.clear();
}

}  // namespace kaltor
