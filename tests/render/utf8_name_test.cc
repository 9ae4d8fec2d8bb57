/*
 * Checks the conversion of name bytes to UTF-8 and the quoting of names for DOT, which builds on
 * the same conversion of bytes.
 */
#include "render/utf8_name.h"

#include <gtest/gtest.h>

#include "render/dot_graph.h"

namespace kaltor {
namespace {

TEST(Utf8NameTest, ValidUtf8KeptOtherBytesAsCodePage437) {
  struct Case {
    const char* bytes;
    // When true, control bytes become their code page 437 glyphs, 0x01 turning into U+263A; when
    // false, they pass unchanged.
    bool glyphControls;
    const char* expected;
  };
  // Literals are split after \x01 because a hex escape would take the B as another digit.
  const Case cases[] = {
      {"MENU.PRG", false, "MENU.PRG"},
      {"\x82TAT.PRG", false, "\xc3\xa9TAT.PRG"},                    // é in code page 437
      {"\xc3\xa9TAT.PRG", false, "\xc3\xa9TAT.PRG"},                // already UTF-8: kept
      {"\xc3\xa9\x82", false, "\xe2\x94\x9c\xe2\x8c\x90\xc3\xa9"},  // mixed: all as cp437
      {"\xc0\xaf", false, "\xe2\x94\x94\xc2\xbb"},                  // overlong: not UTF-8
      {"\xed\xa0\x80", false, "\xcf\x86\xc3\xa1\xc3\x87"},          // a surrogate: not UTF-8
      {"\xf4\x90\x80\x80", false, "\xe2\x8c\xa0\xc3\x89\xc3\x87\xc3\x87"},  // past U+10FFFF
      {"A\x01"
       "B",
       false,
       "A\x01"
       "B"},
      {"A\x01"
       "B\x7f",
       true,
       "A\xe2\x98\xba"
       "B\xe2\x8c\x82"},
      {"\xff", false, "\xc2\xa0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8Name(c.bytes, c.glyphControls), c.expected) << c.bytes;
    EXPECT_TRUE(isValidUtf8(utf8Name(c.bytes, c.glyphControls)));
  }
}

TEST(DotQuotedTest, QuotesAndBackslashesEscaped) {
  EXPECT_EQ(dotQuoted("SUB\\UTIL.PRG"), "\"SUB\\\\UTIL.PRG\"");
  EXPECT_EQ(dotQuoted("(\"x\")"), "\"(\\\"x\\\")\"");
  // Left single, the final backslash would escape the closing quote.
  EXPECT_EQ(dotQuoted("a\\"), "\"a\\\\\"");
  EXPECT_EQ(dotQuoted("\x82\t"), "\"\xc3\xa9\xe2\x97\x8b\"");
}

}  // namespace
}  // namespace kaltor
