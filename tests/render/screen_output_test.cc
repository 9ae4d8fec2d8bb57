#include <gtest/gtest.h>

#include "fake_console.h"
#include "render/output_stream.h"

namespace kaltor {
namespace {

using testing::FakeConsole;

// Which way the bytes of an output reach the screen: a binary output as one run of bytes, a
// text output line by line, UTF-8 text (DOT, JSON) as UTF-8 so that a terminal shows its own
// characters rather than the glyphs of its bytes.
TEST(ScreenOutputTest, EachKindOfTextReachesTheScreenItsWay) {
  struct Case {
    ScreenText text;
    const char* shown;
    std::size_t utf8Shown;
  };
  const Case cases[] = {
      {ScreenText::kCp437, "M\x82NU\n\xC3\xA9TAT\n", 0},
      {ScreenText::kUtf8, "M\x82NU\n\xC3\xA9TAT\n", 9},
      {ScreenText::kBinary, "M\x82NU\n\xC3\xA9TAT\n", 0},
  };
  for (const Case& c : cases) {
    FakeConsole screen;
    ScreenOutput out(screen, c.text);
    out.write("M\x82NU\n\xC3\xA9");
    out.write("TAT\n");
    EXPECT_EQ(out.finish(), FsError::kNone);
    EXPECT_EQ(screen.text, c.shown) << static_cast<int>(c.text);
    EXPECT_EQ(screen.utf8Shown, c.utf8Shown) << static_cast<int>(c.text);
    EXPECT_GE(screen.flushes, 1);
  }
}

}  // namespace
}  // namespace kaltor
