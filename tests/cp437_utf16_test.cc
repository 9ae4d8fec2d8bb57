/*
 * Checks the mapping between code page 437 bytes and UTF-16 units in both directions, including
 * the characters it must refuse.
 */
#include "console/cp437_utf16.h"

#include <gtest/gtest.h>

namespace kaltor {
namespace {

TEST(Cp437Utf16, EveryByteHasAGlyphThatLeadsBackToIt) {
  // Starts at 1 because byte 0 is shown as a blank, and a blank leads back to 0x20, not to 0.
  for (int byte = 1; byte < 256; ++byte) {
    const char16_t unit = cp437Utf16(static_cast<unsigned char>(byte));
    EXPECT_GE(unit, 0x20) << "byte " << byte << " must never reach a console as a control";
    EXPECT_NE(unit, 0x7F) << "byte " << byte;
    // This also proves the glyphs distinct, as two bytes sharing one could not both come back.
    EXPECT_EQ(cp437ByteOf(unit), byte) << "byte " << byte;
  }
  EXPECT_EQ(cp437Utf16(0), u' ');
}

TEST(Cp437Utf16, KnownGlyphs) {
  struct Case {
    unsigned char byte;
    char16_t unit;
  };
  const Case cases[] = {{'A', u'A'},       {0x01, u'\u263A'}, {0x07, u'\u2022'}, {0x0A, u'\u25D9'},
                        {0x1B, u'\u2190'}, {0x7F, u'\u2302'}, {0x82, u'\u00E9'}, {0xB0, u'\u2591'},
                        {0xE1, u'\u00DF'}, {0xFF, u'\u00A0'}};
  for (const Case& c : cases) EXPECT_EQ(cp437Utf16(c.byte), c.unit) << int{c.byte};
}

TEST(Cp437Utf16, CharactersWithoutAByteAreRefused) {
  // -1 lies outside the byte range, so it cannot be mistaken for a character.
  EXPECT_EQ(cp437ByteOf(u'\u20AC'), -1);  // the euro sign
  EXPECT_EQ(cp437ByteOf(u'\u00C0'), -1);
  EXPECT_EQ(cp437ByteOf(0x1B), -1);  // controls are keys, not characters
  EXPECT_EQ(cp437ByteOf(u' '), 0x20);
}

}  // namespace
}  // namespace kaltor
