#include "platform/win32_console_keyboard.h"

#include <algorithm>

#include "console/cp437_utf16.h"
#include "console/line_editor.h"
#include "platform/win32_break_keys.h"

namespace kaltor {

namespace {

// Line input, echo and Ctrl-C processing are off while one answer is typed, so that every
// key, Ctrl-C among them, arrives as a key event.
class RawInput {
 public:
  explicit RawInput(HANDLE input) : input_(input) {
    if (!GetConsoleMode(input_, &saved_)) return;
    const DWORD raw =
        saved_ & ~DWORD{ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT};
    active_ = SetConsoleMode(input_, raw) != 0;
  }
  ~RawInput() {
    if (active_) SetConsoleMode(input_, saved_);
  }
  RawInput(const RawInput&) = delete;
  RawInput& operator=(const RawInput&) = delete;

 private:
  HANDLE input_;
  DWORD saved_ = 0;
  bool active_ = false;
};

class BreakKeysArmed {
 public:
  BreakKeysArmed() { armBreakKeys(true); }
  ~BreakKeysArmed() { armBreakKeys(false); }
  BreakKeysArmed(const BreakKeysArmed&) = delete;
  BreakKeysArmed& operator=(const BreakKeysArmed&) = delete;
};

// The answer as it stands on the screen: it starts where the prompt left the cursor and
// breaks its lines where the screen sink would, after the sink's last column.
class AnswerView {
 public:
  AnswerView(Win32Console& screen, int width) : screen_(screen), width_(width) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (screen_.screenInfo(&info)) {
      origin_ = info.dwCursorPosition;
      rows_ = info.dwSize.Y;
    }
    origin_.X = static_cast<SHORT>(std::min<int>(origin_.X, width_ - 1));
  }

  // Shows `text` from `from` on, blanks out what is left of a longer earlier text, and
  // puts the cursor at `cursor`.
  void redraw(const std::string& text, std::size_t from, std::size_t shownBefore,
              std::size_t cursor) {
    const std::size_t end = std::max(text.size(), shownBefore);
    makeRoom(end);
    std::size_t at = from;
    while (at < end) {
      const COORD where = place(at);
      const std::size_t run = std::min(end - at, static_cast<std::size_t>(width_ - where.X));
      std::string piece;
      for (std::size_t i = at; i < at + run; ++i) piece.push_back(i < text.size() ? text[i] : ' ');
      screen_.moveCursor(where);
      screen_.show(piece);
      at += run;
    }
    screen_.moveCursor(place(cursor));
  }

 private:
  COORD place(std::size_t index) const {
    const std::size_t cell = static_cast<std::size_t>(origin_.X) + index;
    return COORD{static_cast<SHORT>(cell % static_cast<std::size_t>(width_)),
                 static_cast<SHORT>(origin_.Y + static_cast<SHORT>(cell / width_))};
  }

  // Scrolls the console when the answer would run past its last row.
  void makeRoom(std::size_t end) {
    const int lastRow = place(end).Y;
    if (lastRow < rows_) return;
    const int lines = lastRow - rows_ + 1;
    screen_.scrollUp(lines, static_cast<SHORT>(rows_ - 1));
    origin_.Y = static_cast<SHORT>(origin_.Y - lines);
  }

  Win32Console& screen_;
  int width_;
  COORD origin_{0, 0};
  int rows_ = 0x7FFF;
};

// A key event as a key of the line editor. Keys that type a character arrive with it as
// UTF-16; control keys with their control byte, so the editor's table of keys holds for both.
Key keyOf(const KEY_EVENT_RECORD& event) {
  switch (event.wVirtualKeyCode) {
    case VK_LEFT:
      return Key::named(KeyName::kLeft);
    case VK_RIGHT:
      return Key::named(KeyName::kRight);
    case VK_HOME:
      return Key::named(KeyName::kHome);
    case VK_END:
      return Key::named(KeyName::kEnd);
    case VK_DELETE:
      return Key::named(KeyName::kDelete);
    case VK_ESCAPE:
      return Key::named(KeyName::kEscape);
    case VK_RETURN:
      return Key::typed('\r');
    case VK_BACK:
      return Key::typed('\b');
    case VK_CANCEL:  // Ctrl-Break, should it come as a key
      return Key::typed(0x03);
    default:
      break;
  }
  const auto unit = static_cast<char16_t>(event.uChar.UnicodeChar);
  if (unit == 0) return Key::named(KeyName::kIgnored);  // Shift, F1, ...
  if (unit == 0x1B) return Key::named(KeyName::kEscape);
  if (unit < 0x20) return Key::typed(static_cast<unsigned char>(unit));
  const int byte = cp437ByteOf(unit);
  if (byte < 0) return Key::named(KeyName::kIgnored);
  return Key::typed(static_cast<unsigned char>(byte));
}

std::size_t firstDifference(const std::string& a, const std::string& b) {
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i < common && a[i] == b[i]) ++i;
  return i;
}

}  // namespace

Answer Win32ConsoleKeyboard::readAnswer(std::string_view, AnswerEcho& echo) {
  LineEditor editor;
  AnswerView view(screen_, screen_.lineWidth());
  RawInput raw(input_);
  BreakKeysArmed armed;
  const HANDLE waitFor[2] = {input_, breakKeyEvent()};
  const DWORD handles = waitFor[1] != nullptr ? 2 : 1;
  EditResult result = EditResult::kContinue;
  while (result != EditResult::kFinished && result != EditResult::kBroken) {
    screen_.flush();
    const DWORD woke = WaitForMultipleObjects(handles, waitFor, FALSE, INFINITE);
    if (woke == WAIT_OBJECT_0 + 1) {
      result = EditResult::kBroken;
      break;
    }
    INPUT_RECORD record;
    DWORD got = 0;
    // Input that can't be read any more ends the answer with what was typed.
    if (woke != WAIT_OBJECT_0 || !ReadConsoleInputW(input_, &record, 1, &got)) break;
    if (got == 0 || record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    const Key key = keyOf(record.Event.KeyEvent);
    for (WORD repeat = 0; repeat < std::max<WORD>(record.Event.KeyEvent.wRepeatCount, 1);
         ++repeat) {
      const std::string before = editor.text();
      result = editor.press(key);
      if (result == EditResult::kRefused) echo.beep();
      if (result == EditResult::kFinished || result == EditResult::kBroken) break;
      view.redraw(editor.text(), firstDifference(before, editor.text()), before.size(),
                  editor.cursor());
    }
  }
  // The line end that follows the answer starts after its last character.
  const std::size_t end = editor.text().size();
  view.redraw(editor.text(), end, end, end);
  Answer answer;
  answer.broken = result == EditResult::kBroken;
  if (!answer.broken) answer.text = editor.text();
  return answer;
}

}  // namespace kaltor
