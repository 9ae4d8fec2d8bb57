#include "output/screen_sink.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_console.h"

namespace kaltor {
namespace {

using testing::FakeConsole;

// A sink on a console of `width` columns, its cursor moved to `column` with dots; the
// console's record starts after them.
struct Screen {
  explicit Screen(int width = 80, int column = 1) : console(width), sink(console) {
    sink.writeText(std::string(static_cast<std::size_t>(column - 1), '.'));
    console.text.clear();
  }
  FakeConsole console;
  ScreenSink sink;
};

struct FitCase {
  int width;
  int column;
  std::string text;
  std::string shown;
  int columnAfter;
};

TEST(ScreenSink, FitRuleAndWrap) {
  const std::string x10(10, 'x');
  const std::string x11(11, 'x');
  const std::string x80(80, 'x');
  const FitCase cases[] = {
      // Fits exactly: the last character wraps the cursor.
      {80, 71, x10, x10 + "\n", 1},
      // One byte too many: the text starts on the next line.
      {80, 71, x11, "\n" + x11, 12},
      {80, 80, "a", "a\n", 1},
      {80, 80, "ab", "\nab", 3},
      // At column 1 there is no line end first; a long text runs on over the lines.
      {80, 1, x80 + "yyyyy", x80 + "\nyyyyy", 6},
      {80, 1, x80 + x80, x80 + "\n" + x80 + "\n", 1},
      {40, 1, x80 + "z", std::string(40, 'x') + "\n" + std::string(40, 'x') + "\nz", 2},
      {40, 31, x10, x10 + "\n", 1},
      {40, 31, x11, "\n" + x11, 12},
      // Control bytes count for the fit rule: tab and CR make the text 11 bytes.
      {80, 71, "\tabcdefgh\rX", "\n        abcdefgh\nX", 2},
      // Other control bytes go to the console unchanged and take a column each.
      {80, 1,
       "a\x01"
       "b",
       "a\x01"
       "b",
       4},
      {80, 5, "", "", 5},
  };
  for (const FitCase& c : cases) {
    Screen screen(c.width, c.column);
    screen.sink.writeText(c.text);
    EXPECT_EQ(screen.console.text, c.shown) << c.width << " wide, column " << c.column;
    EXPECT_EQ(screen.sink.column(), c.columnAfter) << c.width << " wide, column " << c.column;
  }
}

TEST(ScreenSink, LineEndAfterTheLastColumnLeavesAnEmptyLine) {
  Screen screen;
  screen.sink.writeText(std::string(80, 'x'));
  screen.sink.endLine();
  EXPECT_EQ(screen.console.text, std::string(80, 'x') + "\n\n");
  EXPECT_EQ(screen.sink.column(), 1);
}

TEST(ScreenSink, CrAndLfInTextAreLineEnds) {
  Screen screen(80, 10);
  screen.sink.writeText("a\rb\nc");
  EXPECT_EQ(screen.console.text, "a\nb\nc");
  EXPECT_EQ(screen.sink.column(), 2);
}

struct TabCase {
  int width;
  int column;
  std::string shown;
  int columnAfter;
};

TEST(ScreenSink, TabAdvancesToTheNextStop) {
  const TabCase cases[] = {
      {80, 1, std::string(8, ' '), 9},
      {80, 8, " ", 9},
      {80, 9, std::string(8, ' '), 17},
      {80, 72, " ", 73},
      // Past the last stop (73) the blanks run on to column 1 of the next line.
      {80, 73, std::string(8, ' ') + "\n", 1},
      {80, 75, std::string(6, ' ') + "\n", 1},
      {80, 80, " \n", 1},
      {40, 30, "   ", 33},
      {40, 33, std::string(8, ' ') + "\n", 1},
  };
  for (const TabCase& c : cases) {
    Screen screen(c.width, c.column);
    screen.sink.writeText("\t");
    EXPECT_EQ(screen.console.text, c.shown) << c.width << " wide, column " << c.column;
    EXPECT_EQ(screen.sink.column(), c.columnAfter) << c.width << " wide, column " << c.column;
  }
}

struct MoveCase {
  int width;
  int column;
  int target;
  std::string shown;
  int columnAfter;
};

// Built by appending: a literal prepended to a temporary string makes g++ 12 warn of
// overlapping copies (-Wrestrict) where there are none.
std::string lineEndThenBlanks(std::size_t count) {
  return std::string("\n").append(count, ' ');
}

TEST(ScreenSink, MoveToColumn) {
  const MoveCase cases[] = {
      {80, 1, 6, std::string(5, ' '), 6},
      {80, 6, 6, "", 6},
      {80, 1, 71, std::string(70, ' '), 71},
      // Right of the target: a line end, then the indentation.
      {80, 7, 6, lineEndThenBlanks(5), 6},
      {80, 24, 11, lineEndThenBlanks(10), 11},
      // On 40 columns the targets beyond the line are brought into it.
      {40, 1, 36, std::string(35, ' '), 36},
      {40, 1, 41, "", 1},
      {40, 1, 71, std::string(30, ' '), 31},
      {40, 35, 41, "\n", 1},
  };
  for (const MoveCase& c : cases) {
    Screen screen(c.width, c.column);
    screen.sink.moveToColumn(c.target);
    EXPECT_EQ(screen.console.text, c.shown)
        << c.width << " wide, column " << c.column << " to " << c.target;
    EXPECT_EQ(screen.sink.column(), c.columnAfter)
        << c.width << " wide, column " << c.column << " to " << c.target;
  }
}

TEST(ScreenSink, EchoHasNoFitRule) {
  Screen screen(80, 80);
  screen.sink.echo('a');
  screen.sink.echo('b');
  screen.sink.beep();
  EXPECT_EQ(screen.console.text, "a\nb\a");
  EXPECT_EQ(screen.sink.column(), 2);
}

}  // namespace
}  // namespace kaltor
