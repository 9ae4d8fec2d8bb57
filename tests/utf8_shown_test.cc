#include "console/utf8_shown.h"

#include <gtest/gtest.h>

#include <string>

namespace kaltor {
namespace {

// UTF-8 text on its way to a terminal: its printable characters pass, and every byte that
// could act as a control, or that belongs to no valid character, is shown as its code page
// 437 glyph, as every other output shows such bytes.
TEST(Utf8Shown, PrintableCharactersPassAndEveryOtherByteIsAGlyph) {
  struct Case {
    const char* what;
    std::string text;
    std::string onUtf8;     // the terminal's form when its character set is UTF-8
    std::string otherwise;  // and when it is not
    std::u16string onUtf16;
  };
  const Case cases[] = {
      {"ASCII", "MAIN.PRG", "MAIN.PRG", "MAIN.PRG", u"MAIN.PRG"},
      {"two bytes", "M\xC3\xA9NU", "M\xC3\xA9NU", "M?NU", u"M\u00E9NU"},
      {"three bytes", "\xE2\x94\x80", "\xE2\x94\x80", "?", u"\u2500"},
      {"four bytes", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "?", u"\xD83D\xDE00"},
      {"escape", "a\x1b[2J", "a\xE2\x86\x90[2J", "a?[2J", u"a\u2190[2J"},
      {"tab and carriage return", "\t\r", "\xE2\x97\x8B\xE2\x99\xAA", "??", u"\u25CB\u266A"},
      {"delete", "\x7F", "\xE2\x8C\x82", "?", u"\u2302"},
      {"C1 control, well formed", "\xC2\x9B", "\xE2\x94\xAC\xC2\xA2", "??", u"\u252C\u00A2"},
      {"code page 437 byte", "M\x82NU", "M\xC3\xA9NU", "M?NU", u"M\u00E9NU"},
      {"overlong", "\xC0\xAF", "\xE2\x94\x94\xC2\xBB", "??", u"\u2514\u00BB"},
      {"cut short at the end", "\xE2\x94", "\xCE\x93\xC3\xB6", "??", u"\u0393\u00F6"},
      {"cut short by ASCII",
       "\xE2"
       "A",
       "\xCE\x93"
       "A",
       "?A", u"\u0393A"},
      {"surrogate", "\xED\xA0\x80", "\xCF\x86\xC3\xA1\xC3\x87", "???", u"\u03C6\u00E1\u00C7"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\xE2\x8C\xA0\xC3\x89\xC3\x87\xC3\x87", "????",
       u"\u2320\u00C9\u00C7\u00C7"},
  };
  for (const Case& c : cases) {
    std::string shown;
    appendShownUtf8(shown, c.text, true);
    EXPECT_EQ(shown, c.onUtf8) << c.what;
    shown.clear();
    appendShownUtf8(shown, c.text, false);
    EXPECT_EQ(shown, c.otherwise) << c.what;
    std::u16string units;
    appendShownUtf16(units, c.text);
    EXPECT_EQ(units, c.onUtf16) << c.what;
  }
}

TEST(Utf8Shown, NoByteOfAnyPairReachesTheTerminalAsAControl) {
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      const std::string text{static_cast<char>(first), static_cast<char>(second)};
      std::string shown;
      appendShownUtf8(shown, text, true);
      for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto byte = static_cast<unsigned char>(shown[i]);
        ASSERT_TRUE(byte >= 0x20 && byte != 0x7F) << first << " " << second;
        // A C1 control in UTF-8 is C2 80 to C2 9F.
        if (byte == 0xC2 && i + 1 < shown.size()) {
          ASSERT_GE(static_cast<unsigned char>(shown[i + 1]), 0xA0) << first << " " << second;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kaltor
