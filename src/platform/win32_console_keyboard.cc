#include "platform/win32_console_keyboard.h"

#include <algorithm>

#include "platform/cp437_utf16.h"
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

enum class Step { kGoOn, kEnd, kBreak };

struct EditState {
  std::string text;
  std::size_t cursor = 0;
};

// Applies one key to the answer; `from` is the first position whose glyph changed.
Step applyKey(const KEY_EVENT_RECORD& key, EditState& state, AnswerEcho& echo, std::size_t* from) {
  std::string& text = state.text;
  std::size_t& cursor = state.cursor;
  const char16_t unit = static_cast<char16_t>(key.uChar.UnicodeChar);
  *from = text.size();
  switch (key.wVirtualKeyCode) {
    case VK_RETURN:
      return Step::kEnd;
    case VK_CANCEL:
      return Step::kBreak;
    case VK_BACK:
      if (cursor > 0) text.erase(--cursor, 1);
      *from = cursor;
      return Step::kGoOn;
    case VK_DELETE:
      if (cursor < text.size()) text.erase(cursor, 1);
      *from = cursor;
      return Step::kGoOn;
    case VK_LEFT:
      if (cursor > 0) --cursor;
      return Step::kGoOn;
    case VK_RIGHT:
      if (cursor < text.size()) ++cursor;
      return Step::kGoOn;
    case VK_HOME:
      cursor = 0;
      return Step::kGoOn;
    case VK_END:
      cursor = text.size();
      return Step::kGoOn;
    case VK_ESCAPE:
      text.clear();
      cursor = 0;
      *from = 0;
      return Step::kGoOn;
    default:
      break;
  }
  switch (unit) {
    case 0:
      return Step::kGoOn;  // a key that types nothing: Shift, F1, ...
    case 0x03:
      return Step::kBreak;
    case '\r':
    case '\n':
      return Step::kEnd;
    case 0x01:  // Ctrl-A
      cursor = 0;
      return Step::kGoOn;
    case 0x02:  // Ctrl-B
      if (cursor > 0) --cursor;
      return Step::kGoOn;
    case 0x04:  // Ctrl-D
      if (cursor < text.size()) text.erase(cursor, 1);
      *from = cursor;
      return Step::kGoOn;
    case 0x05:  // Ctrl-E
      cursor = text.size();
      return Step::kGoOn;
    case 0x06:  // Ctrl-F
      if (cursor < text.size()) ++cursor;
      return Step::kGoOn;
    case 0x08:
    case 0x7F:
      if (cursor > 0) text.erase(--cursor, 1);
      *from = cursor;
      return Step::kGoOn;
    case 0x0B:  // Ctrl-K
      text.erase(cursor);
      *from = cursor;
      return Step::kGoOn;
    case 0x15:  // Ctrl-U
    case 0x1B:
      text.clear();
      cursor = 0;
      *from = 0;
      return Step::kGoOn;
    default:
      break;
  }
  if (unit < 0x20) return Step::kGoOn;
  const int byte = cp437ByteOf(unit);
  if (byte < 0) return Step::kGoOn;
  if (text.size() >= kMaxAnswer) {
    echo.beep();
    return Step::kGoOn;
  }
  text.insert(cursor, 1, static_cast<char>(byte));
  *from = cursor++;
  return Step::kGoOn;
}

}  // namespace

Answer Win32ConsoleKeyboard::readAnswer(std::string_view, AnswerEcho& echo) {
  Answer answer;
  EditState state;
  AnswerView view(screen_, screen_.lineWidth());
  RawInput raw(input_);
  BreakKeysArmed armed;
  const HANDLE waitFor[2] = {input_, breakKeyEvent()};
  const DWORD handles = waitFor[1] != nullptr ? 2 : 1;
  Step step = Step::kGoOn;
  while (step == Step::kGoOn) {
    screen_.flush();
    const DWORD woke = WaitForMultipleObjects(handles, waitFor, FALSE, INFINITE);
    if (woke == WAIT_OBJECT_0 + 1) {
      step = Step::kBreak;
      break;
    }
    INPUT_RECORD record;
    DWORD got = 0;
    // Input that can't be read any more ends the answer with what was typed.
    if (woke != WAIT_OBJECT_0 || !ReadConsoleInputW(input_, &record, 1, &got)) break;
    if (got == 0 || record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    for (WORD repeat = 0; repeat < std::max<WORD>(key.wRepeatCount, 1); ++repeat) {
      const std::size_t shownBefore = state.text.size();
      std::size_t from = 0;
      step = applyKey(key, state, echo, &from);
      if (step != Step::kGoOn) break;
      view.redraw(state.text, from, shownBefore, state.cursor);
    }
  }
  // The line end that follows the answer starts after its last character.
  view.redraw(state.text, state.text.size(), state.text.size(), state.text.size());
  answer.broken = step == Step::kBreak;
  if (!answer.broken) answer.text = std::move(state.text);
  return answer;
}

}  // namespace kaltor
