/*
 * Checks line editing in two layers: LineEditor alone, by the text, cursor and result that key
 * presses leave, and then the bytes redrawLine() makes from that state, by playing them into a
 * VtScreen. The editor knows text and cursor only; width, prompt and cursor row are passed to the
 * redraw separately. The row returned by one redraw is the input of the next, so the redraw tests
 * compare the whole screen after every key.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/line_redraw.h"
#include "vt_screen.h"

namespace kaltor {
namespace {

constexpr Key L = Key::named(KeyName::kLeft);
constexpr Key R = Key::named(KeyName::kRight);
constexpr Key Home = Key::named(KeyName::kHome);
constexpr Key End = Key::named(KeyName::kEnd);
constexpr Key Del = Key::named(KeyName::kDelete);
constexpr Key Esc = Key::named(KeyName::kEscape);
// Keeps the low five bits of the letter, as a terminal does for Ctrl: 'C' (0x43) becomes 0x03 and
// 'H' (0x48) becomes 0x08.
constexpr Key ctrl(char letter) {
  return Key::typed(static_cast<unsigned char>(letter & 0x1F));
}

std::vector<Key> typed(std::string_view text) {
  std::vector<Key> keys;
  for (const char c : text) keys.push_back(Key::typed(static_cast<unsigned char>(c)));
  return keys;
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct EditCase {
  const char* what;
  std::vector<Key> keys;
  std::string text;
  std::size_t cursor;
};

TEST(LineEditor, KeysEditTheLineAtTheCursor) {
  // The cursor counts the characters before it. After "MAXIN" it is 5; two Lefts make it 3, so
  // Backspace removes the X before it and leaves 2. Delete removes the character at the cursor, so
  // it takes three Lefts to reach the same X, and the cursor stays at 2.
  const EditCase cases[] = {
      {"typing appends", typed("MAIN"), "MAIN", 4},
      {"Left then insert", typed("MIN") + std::vector{L, L} + typed("A"), "MAIN", 2},
      {"Ctrl-B twin of Left", typed("MIN") + std::vector{ctrl('B'), ctrl('B')} + typed("A"), "MAIN",
       2},
      {"Home and End",
       typed("AIN") + std::vector{Home} + typed("M") + std::vector{End} + typed("."), "MAIN.", 5},
      {"Ctrl-A and Ctrl-E",
       typed("AIN") + std::vector{ctrl('A')} + typed("M") + std::vector{ctrl('E')} + typed("."),
       "MAIN.", 5},
      {"Right stops at the end", typed("AB") + std::vector{Home, R, R, R, ctrl('F')} + typed("C"),
       "ABC", 3},
      {"Left stops at the start", typed("B") + std::vector{L, L, ctrl('B')} + typed("A"), "AB", 1},
      {"Backspace 0x7F in the middle", typed("MAXIN") + std::vector{L, L, Key::typed(0x7F)}, "MAIN",
       2},
      {"Backspace 0x08 at the start does nothing", typed("AB") + std::vector{Home, ctrl('H')}, "AB",
       0},
      {"Delete at the cursor", typed("MAXIN") + std::vector{L, L, L, Del}, "MAIN", 2},
      {"Ctrl-D at the cursor", typed("MAXIN") + std::vector{L, L, L, ctrl('D')}, "MAIN", 2},
      {"Delete at the end does nothing", typed("AB") + std::vector{Del}, "AB", 2},
      {"Ctrl-K deletes to the end", typed("MAIN.TXT") + std::vector{L, L, L, ctrl('K')}, "MAIN.",
       5},
      {"Ctrl-U clears", typed("JUNK") + std::vector{L, ctrl('U')} + typed("MAIN"), "MAIN", 4},
      {"lone Esc clears", typed("JUNK") + std::vector{Esc} + typed("MAIN"), "MAIN", 4},
      {"other control bytes are ignored", typed("A\tB\a") + std::vector{ctrl('L'), ctrl('Z')}, "AB",
       2},
      {"ignored keys change nothing", typed("AB") + std::vector{Key::named(KeyName::kIgnored)},
       "AB", 2},
      {"bytes from 0x80 are characters", typed("\x80\xff "), "\x80\xff ", 3},
  };
  for (const auto& c : cases) {
    LineEditor editor;
    // Keys that change nothing, such as Left at the start, must also return kContinue, not
    // kRefused.
    for (const Key& key : c.keys) EXPECT_EQ(editor.press(key), EditResult::kContinue) << c.what;
    EXPECT_EQ(editor.text(), c.text) << c.what;
    EXPECT_EQ(editor.cursor(), c.cursor) << c.what;
  }
}

TEST(LineEditor, EnterAndBreakEndTheAnswerWhereverTheCursorIs) {
  for (const unsigned char enter : {'\r', '\n'}) {
    LineEditor editor;
    // Home puts the cursor at 0 first, so an Enter that cut the text at the cursor or inserted
    // itself would show.
    for (const Key& key : typed("MAIN") + std::vector{Home}) editor.press(key);
    EXPECT_EQ(editor.press(Key::typed(enter)), EditResult::kFinished);
    EXPECT_EQ(editor.text(), "MAIN");
  }
  LineEditor editor;
  editor.press(Key::typed('A'));
  EXPECT_EQ(editor.press(ctrl('C')), EditResult::kBroken);
}

TEST(LineEditor, CharacterOverTheLimitIsRefusedAndChangesNothing) {
  LineEditor editor;
  for (std::size_t i = 0; i < kMaxAnswer; ++i) {
    ASSERT_EQ(editor.press(Key::typed('x')), EditResult::kContinue);
  }
  // With the cursor at 0 rather than at the end, a refused key that still moved it or pushed out
  // the last character would be noticed.
  editor.press(Home);
  EXPECT_EQ(editor.press(Key::typed('y')), EditResult::kRefused);
  EXPECT_EQ(editor.text(), std::string(kMaxAnswer, 'x'));
  EXPECT_EQ(editor.cursor(), 0u);
  // Editing keys still work at the limit, and room made by deleting can be filled again.
  EXPECT_EQ(editor.press(Del), EditResult::kContinue);
  EXPECT_EQ(editor.press(Key::typed('y')), EditResult::kContinue);
  std::string expected(kMaxAnswer, 'x');
  expected[0] = 'y';
  EXPECT_EQ(editor.text(), expected);
}

// The screen after each key must show the prompt and the answer laid out in rows of the
// width, with the cursor on the answer's cursor, however often the line was redrawn.
void expectScreenFollows(std::string_view prompt, const std::vector<Key>& keys, int width) {
  testing::VtScreen screen(width);
  // The prompt as the screen writes it: a line break right after the last column.
  for (std::size_t i = 0; i < prompt.size(); ++i) {
    screen.feed(prompt.substr(i, 1));
    if ((i + 1) % static_cast<std::size_t>(width) == 0) screen.feed("\r\n");
  }
  const ShowBytes show = [](std::string& out, std::string_view bytes) {
    appendShown(out, bytes, true);
  };
  LineEditor editor;
  // The terminal is as wide as the screen line here, so a prompt that fills its row starts the
  // answer on the next one.
  int row = rowAfterPrompt(prompt.size(), width, width);
  std::size_t step = 0;
  for (const Key& key : keys) {
    editor.press(key);
    ++step;
    const Redraw redraw = redrawLine(prompt, editor.text(), editor.cursor(), width, row, show);
    row = redraw.cursorRow;
    screen.feed(redraw.bytes);

    std::string shown(prompt);
    shown += editor.text();
    const std::size_t w = static_cast<std::size_t>(width);
    // Text that exactly fills its rows counts one more, empty row, where the cursor waits: 80
    // characters at width 40 give 3 rows, the last expected to be blank.
    const int rows = static_cast<int>(shown.size() / w) + 1;
    for (int r = 0; r < rows; ++r) {
      // The row is cut from the raw bytes, one per column, and only then converted for display.
      // Trailing blanks are dropped: at width 7 the prompt's third row " where " is expected as "
      // where".
      std::string expected;
      if (static_cast<std::size_t>(r) * w < shown.size()) {
        appendShown(expected, std::string_view(shown).substr(r * w, w), true);
      }
      while (!expected.empty() && expected.back() == ' ') expected.pop_back();
      ASSERT_EQ(screen.row(r), expected) << "row " << r << " after key " << step;
    }
    // Catches rows left behind below the text when a deletion makes it shorter.
    ASSERT_LE(screen.rows(), rows) << "after key " << step;
    // The cursor's place counts from the start of the prompt: 39 prompt characters and cursor 1
    // give 40, which at width 40 is row 1, column 0.
    const std::size_t at = prompt.size() + editor.cursor();
    ASSERT_EQ(screen.cursorRow(), static_cast<int>(at / w)) << "after key " << step;
    ASSERT_EQ(screen.cursorColumn(), static_cast<int>(at % w)) << "after key " << step;
    ASSERT_EQ(screen.unknown, 0);
    // The row handed to the next redraw must be where the cursor really is, or that redraw would
    // start from the wrong line.
    ASSERT_EQ(row, screen.cursorRow());
  }
}

TEST(LineEditorRedraw, LongAnswerStaysRightWhileTypingDeletingAndMoving) {
  const std::string prompt = "Enter filename where scan is to start :";
  const auto longText = typed(std::string(100, 'a') + "0123456789" + std::string(60, 'b'));
  struct RedrawCase {
    const char* what;
    int width;
    std::vector<Key> keys;
  };
  // The prompt has 39 characters, and the lengths are chosen to cross row ends. At width 40, 41
  // c's fill two rows exactly (39 + 41 = 80); Left and Backspace take one away and "d" fills the
  // row again. In the deleting case, 90 Lefts leave the cursor at 80, place 119 on row 1, and 45
  // Backspaces bring it to 35, place 74 on row 0.
  const RedrawCase cases[] = {
      {"typing over three rows of 80", 80, longText},
      {"inserting in the middle pushes the rows on", 80,
       longText + std::vector<Key>(90, L) + typed("XYZ")},
      {"deleting in the middle pulls the rows back", 80,
       longText + std::vector<Key>(90, L) + std::vector<Key>(45, Key::typed(0x7F)) +
           std::vector<Key>(10, Del)},
      {"text ending exactly at a row's end", 40,
       typed(std::string(41, 'c')) + std::vector{L, Key::typed(0x7F), End} + typed("d")},
      {"home, end, kill and clear on 40 columns", 40,
       longText + std::vector{Home, End, Home} + std::vector<Key>(50, R) +
           std::vector{ctrl('K'), Esc} + typed("MAIN")},
      {"glyphs for high bytes across rows", 40, typed(std::string(60, '\xdb') + "\xb0\xb1")},
      {"narrow terminal", 7, typed("MAIN.PRG") + std::vector{Home, R, Del} + typed("Q")},
  };
  for (const auto& c : cases) {
    // Adds the case's name to failures inside the helper, whose own messages give only row and
    // key.
    SCOPED_TRACE(c.what);
    expectScreenFollows(prompt, c.keys, c.width);
  }
  SCOPED_TRACE("a prompt that fills its row");
  expectScreenFollows(std::string(40, 'p'), typed("AB") + std::vector{L, Key::typed(0x7F)}, 40);
}

TEST(LineEditorRedraw, PromptRowOnANarrowerTerminalThanTheScreenLine) {
  EXPECT_EQ(rowAfterPrompt(39, 40, 40), 0);
  EXPECT_EQ(rowAfterPrompt(40, 40, 40), 1);  // the screen broke the line after column 40
  // The arguments are prompt length, terminal width and screen line width. 39 characters on 30
  // columns wrap once, so the cursor is on row 1 though the screen line of 40 is not yet full.
  EXPECT_EQ(rowAfterPrompt(39, 30, 40), 1);
  EXPECT_EQ(rowAfterPrompt(30, 30, 40), 0);  // the terminal waits to wrap
  EXPECT_EQ(rowAfterPrompt(0, 30, 40), 0);
}

}  // namespace
}  // namespace kaltor
