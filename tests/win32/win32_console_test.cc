// Runs in a real console window: under wine, a console appears when the program is started on
// a terminal (ctest starts it through `script`). Keys are put into the console's input queue
// and the screen is read back cell by cell.
#include "platform/win32_console.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32_break_keys.h"
#include "platform/win32_console_keyboard.h"

namespace kaltor {
namespace {

class CountingEcho : public AnswerEcho {
 public:
  void echo(char) override { ++echoes; }
  void beep() override { ++beeps; }
  int echoes = 0;
  int beeps = 0;
};

INPUT_RECORD keyRecord(bool down, wchar_t unit, WORD virtualKey, DWORD control) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
  record.Event.KeyEvent.uChar.UnicodeChar = unit;
  record.Event.KeyEvent.dwControlKeyState = control;
  return record;
}

class Win32ConsoleTest : public ::testing::Test {
 public:
  void SetUp() override {
    output_ = GetStdHandle(STD_OUTPUT_HANDLE);
    input_ = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(output_, &mode) || !GetConsoleMode(input_, &mode)) {
      GTEST_SKIP() << "needs a console window";
    }
    FlushConsoleInputBuffer(input_);
    ASSERT_TRUE(installBreakKeyHandler());
  }

  // A key that types `unit`, pressed and released.
  void key(wchar_t unit, WORD virtualKey = 0, DWORD control = 0) {
    keys_.push_back(keyRecord(true, unit, virtualKey, control));
    keys_.push_back(keyRecord(false, unit, virtualKey, control));
  }
  void type(const std::wstring& text) {
    for (const wchar_t c : text) key(c);
  }
  void control(char letter) { key(static_cast<wchar_t>(letter - 'A' + 1), 0, LEFT_CTRL_PRESSED); }
  void enter() { key(L'\r', VK_RETURN); }

  // Clears the screen (unless told not to), shows the prompt, queues the keys and reads one answer.
  Answer ask(const std::string& prompt, Win32Console& screen, bool clear = true) {
    if (clear) screen.clearScreen();
    screen.show(prompt);
    screen.flush();
    // Queued with Ctrl-C processing on, a Ctrl-C key would become a signal at once.
    DWORD mode = 0;
    GetConsoleMode(input_, &mode);
    SetConsoleMode(input_,
                   mode & ~DWORD{ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT});
    DWORD put = 0;
    EXPECT_TRUE(WriteConsoleInputW(input_, keys_.data(), static_cast<DWORD>(keys_.size()), &put));
    keys_.clear();
    Win32ConsoleKeyboard keyboard(input_, screen);
    Answer answer = keyboard.readAnswer(prompt, echo_);
    SetConsoleMode(input_, mode);
    return answer;
  }

  std::wstring row(int y, int width = 80) { return row(output_, y, width); }
  static std::wstring row(HANDLE buffer, int y, int width) {
    std::wstring cells(static_cast<std::size_t>(width), L'\0');
    DWORD got = 0;
    ReadConsoleOutputCharacterW(buffer, cells.data(), static_cast<DWORD>(width),
                                COORD{0, static_cast<SHORT>(y)}, &got);
    cells.resize(got);
    while (!cells.empty() && cells.back() == L' ') cells.pop_back();
    return cells;
  }

  COORD cursor(HANDLE buffer = nullptr) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(buffer != nullptr ? buffer : output_, &info);
    return info.dwCursorPosition;
  }

  // A screen buffer of its own, of the given size (not shown; read back like the other).
  static HANDLE makeBuffer(SHORT columns, SHORT rows) {
    const HANDLE buffer =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    EXPECT_NE(buffer, INVALID_HANDLE_VALUE);
    if (!SetConsoleScreenBufferSize(buffer, COORD{columns, rows})) {
      // A buffer may not be smaller than its window: the window shrinks first.
      const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
      SetConsoleWindowInfo(buffer, TRUE, &window);
      EXPECT_TRUE(SetConsoleScreenBufferSize(buffer, COORD{columns, rows}));
    }
    return buffer;
  }

  HANDLE output_ = nullptr;
  HANDLE input_ = nullptr;
  std::vector<INPUT_RECORD> keys_;
  CountingEcho echo_;
};

TEST_F(Win32ConsoleTest, TypedAnswerIsShownAfterThePrompt) {
  Win32Console screen(output_, true);
  EXPECT_EQ(screen.lineWidth(), 80);
  type(L"MAIN");
  enter();
  const Answer answer = ask("Enter :", screen);
  EXPECT_FALSE(answer.broken);
  EXPECT_EQ(answer.text, "MAIN");
  EXPECT_EQ(row(0), L"Enter :MAIN");
  EXPECT_EQ(cursor().X, 11);
  EXPECT_EQ(cursor().Y, 0);
}

TEST_F(Win32ConsoleTest, EditingKeys) {
  struct Case {
    const char* name;
    std::function<void(Win32ConsoleTest&)> keys;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"arrows, home and end move",
       [](Win32ConsoleTest& t) {
         t.type(L"ABC");
         t.key(0, VK_LEFT);
         t.key(0, VK_LEFT);
         t.type(L"X");
         t.key(0, VK_HOME);
         t.type(L"Y");
         t.key(0, VK_END);
         t.type(L"Z");
       },
       "YAXBCZ"},
      {"ctrl twins of the moves",
       [](Win32ConsoleTest& t) {
         t.type(L"ABC");
         t.control('B');
         t.control('B');
         t.type(L"X");
         t.control('A');
         t.type(L"Y");
         t.control('E');
         t.type(L"Z");
         t.control('A');
         t.control('F');
         t.type(L"W");
       },
       "YWAXBCZ"},
      {"backspace before, delete and ctrl-d at the cursor",
       [](Win32ConsoleTest& t) {
         t.type(L"ABCDEF");
         t.key(0, VK_LEFT);
         t.key(0, VK_LEFT);
         t.key(L'\b', VK_BACK);
         t.key(0, VK_DELETE);
         t.control('D');
         t.key(0, VK_HOME);
         t.key(L'\b', VK_BACK);
       },
       "ABC"},
      {"ctrl-k cuts to the end",
       [](Win32ConsoleTest& t) {
         t.type(L"ABCD");
         t.control('A');
         t.control('F');
         t.control('K');
       },
       "A"},
      {"esc clears the answer",
       [](Win32ConsoleTest& t) {
         t.type(L"ABCD");
         t.key(0x1B, VK_ESCAPE);
         t.type(L"EF");
       },
       "EF"},
      {"ctrl-u clears the answer",
       [](Win32ConsoleTest& t) {
         t.type(L"ABCD");
         t.control('U');
         t.type(L"G");
       },
       "G"},
      {"code page 437 characters are their bytes, others are ignored",
       [](Win32ConsoleTest& t) { t.type(L"\u00e9\u20ac\u2591\t!"); }, "\x82\xb0!"},
      {"keys that type nothing are ignored",
       [](Win32ConsoleTest& t) {
         t.type(L"A");
         t.key(0, VK_SHIFT);
         t.key(0, VK_F1);
         t.key(0, VK_UP);
         t.type(L"B");
       },
       "AB"},
  };
  for (const Case& c : cases) {
    Win32Console screen(output_, true);
    c.keys(*this);
    enter();
    const Answer answer = ask("Enter :", screen);
    EXPECT_FALSE(answer.broken) << c.name;
    EXPECT_EQ(answer.text, c.answer) << c.name;
    // What the screen shows is the answer; what was deleted is blanked out.
    std::wstring shown = L"Enter :";
    for (const char b : c.answer) {
      shown.push_back(b == '\x82' ? L'\u00e9' : b == '\xb0' ? L'\u2591' : static_cast<wchar_t>(b));
    }
    EXPECT_EQ(row(0), shown) << c.name;
    EXPECT_EQ(cursor().X, static_cast<SHORT>(shown.size())) << c.name;
  }
}

TEST_F(Win32ConsoleTest, LongAnswerWrapsAtTheLineWidthAndStopsAt255) {
  Win32Console screen(output_, true);
  const std::string prompt = "Enter filename where scan is to start :";  // 39 characters
  std::wstring typed;
  for (int i = 0; i < 256; ++i) typed.push_back(static_cast<wchar_t>(L'a' + i % 26));
  type(typed);
  key(0, VK_HOME);
  type(L"#");  // refused too: the answer is full
  enter();
  const Answer answer = ask(prompt, screen);
  ASSERT_EQ(answer.text.size(), 255u);
  EXPECT_EQ(echo_.beeps, 2);
  const std::wstring shown = std::wstring(prompt.begin(), prompt.end()) + typed.substr(0, 255);
  EXPECT_EQ(row(0), shown.substr(0, 80));
  EXPECT_EQ(row(1), shown.substr(80, 80));
  EXPECT_EQ(row(2), shown.substr(160, 80));
  EXPECT_EQ(row(3), shown.substr(240));
  EXPECT_EQ(cursor().X, 54);
  EXPECT_EQ(cursor().Y, 3);
}

TEST_F(Win32ConsoleTest, EditInTheMiddleOfAWrappedAnswerRedrawsTheRest) {
  Win32Console screen(output_, true);
  const std::string prompt(75, '>');
  type(L"0123456789");
  key(0, VK_HOME);
  type(L"AB");
  key(0, VK_END);
  key(L'\b', VK_BACK);
  enter();
  const Answer answer = ask(prompt, screen);
  EXPECT_EQ(answer.text, "AB012345678");
  EXPECT_EQ(row(0), std::wstring(75, L'>') + L"AB012");
  EXPECT_EQ(row(1), L"345678");
}

TEST_F(Win32ConsoleTest, CtrlCKeyIsTheBreakKey) {
  Win32Console screen(output_, true);
  type(L"AB");
  control('C');
  type(L"CD");
  enter();
  EXPECT_TRUE(ask("Enter :", screen).broken);
  FlushConsoleInputBuffer(input_);
}

// Ctrl-Break (and Ctrl-C with its processing on) reaches the program as a signal. Wine sends
// only the Ctrl-C signal, which the program takes the same way.
TEST_F(Win32ConsoleTest, BreakSignalStopsTheAnswerAndIsIgnoredOtherwise) {
  // Not at a prompt: the program goes on, as it does while the scan runs.
  ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  Sleep(300);
  Win32Console screen(output_, true);
  std::thread presser([this] {
    Sleep(300);
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    Sleep(3000);  // should the signal not arrive, Enter ends the answer and the test fails
    INPUT_RECORD enter = keyRecord(true, L'\r', VK_RETURN, 0);
    DWORD put = 0;
    WriteConsoleInputW(input_, &enter, 1, &put);
  });
  type(L"AB");
  const Answer answer = ask("Enter :", screen);
  presser.join();
  FlushConsoleInputBuffer(input_);
  EXPECT_TRUE(answer.broken);
}

TEST_F(Win32ConsoleTest, LineWidthComesFromTheScreenBuffer) {
  const struct {
    SHORT columns;
    int width;
  } cases[] = {{40, 40}, {79, 40}, {80, 80}};  // wine makes no buffer wider than its terminal
  for (const auto& c : cases) {
    const HANDLE buffer = makeBuffer(c.columns, 25);
    EXPECT_EQ(Win32Console(buffer, true).lineWidth(), c.width) << c.columns;
    CloseHandle(buffer);
  }
}

TEST_F(Win32ConsoleTest, AnswerBreaksAtFortyColumnsAndScrollsAtTheBottom) {
  const HANDLE buffer = makeBuffer(40, 4);
  {
    Win32Console screen(buffer, true);
    screen.clearScreen();
    screen.show("top");
    screen.newLine();
    screen.newLine();
    screen.newLine();
    type(L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ+-");  // 38 characters after 35
    key(0, VK_HOME);
    key(0, VK_DELETE);
    enter();
    const Answer answer = ask("Enter filename where scan is to start", screen, false);
    EXPECT_EQ(answer.text, "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ+-");
  }
  // The answer ran one row past the last: the buffer moved up one row, "top" with it.
  EXPECT_EQ(row(buffer, 0, 40), L"");
  EXPECT_EQ(row(buffer, 1, 40), L"");
  EXPECT_EQ(row(buffer, 2, 40), L"Enter filename where scan is to start123");
  EXPECT_EQ(row(buffer, 3, 40), L"456789ABCDEFGHIJKLMNOPQRSTUVWXYZ+-");
  EXPECT_EQ(cursor(buffer).X, 34);
  EXPECT_EQ(cursor(buffer).Y, 3);
  CloseHandle(buffer);
}

TEST_F(Win32ConsoleTest, ConsoleWrapIsOffWhileTheScreenIsInUseAndBackOnAfter) {
  DWORD before = 0;
  ASSERT_TRUE(GetConsoleMode(output_, &before));
  ASSERT_TRUE(SetConsoleMode(output_, before | ENABLE_WRAP_AT_EOL_OUTPUT));
  DWORD during = 0;
  {
    Win32Console screen(output_, true);
    GetConsoleMode(output_, &during);
  }
  DWORD after = 0;
  GetConsoleMode(output_, &after);
  EXPECT_EQ(during & ENABLE_WRAP_AT_EOL_OUTPUT, 0u);
  EXPECT_NE(during & ENABLE_PROCESSED_OUTPUT, 0u);
  EXPECT_EQ(after, before | ENABLE_WRAP_AT_EOL_OUTPUT);
  SetConsoleMode(output_, before);
}

TEST_F(Win32ConsoleTest, GlyphsAndTheLineEndAfterTheLastColumn) {
  Win32Console screen(output_, true);
  screen.clearScreen();
  screen.show(std::string("\x01\x07\x08\x0a\x0d\x1b\x7f\xb0\xdb\x00", 10));
  screen.newLine();
  // A character in the last column, then the sink's line end: one line break, not two.
  screen.show(std::string(80, 'x'));
  screen.newLine();
  screen.show("y");
  screen.flush();
  EXPECT_EQ(row(0), L"\u263a\u2022\u25d8\u25d9\u266a\u2190\u2302\u2591\u2588");
  EXPECT_EQ(row(1), std::wstring(80, L'x'));
  EXPECT_EQ(row(2), L"y");
}

// UTF-8 text (DOT, JSON) shows its own characters; a control or a byte of no character is the
// glyph of each of its bytes, as show() gives it.
TEST_F(Win32ConsoleTest, Utf8TextShowsItsCharactersAndOnlyGlyphsForControls) {
  Win32Console screen(output_, true);
  screen.clearScreen();
  screen.showUtf8("M\xC3\xA9NU \xE2\x94\x80 \x1b[2J \xC2\x9B \x82");
  screen.flush();
  EXPECT_EQ(row(0), L"M\u00e9NU \u2500 \u2190[2J \u252c\u00a2 \u00e9");
}

}  // namespace
}  // namespace kaltor
