/*
 * Feeds raw terminal bytes to KeyDecoder and compares the keys that come out, in order, with an
 * expected list. Each call of decode() starts with a fresh decoder, so nothing carries over
 * between inputs. The cases go from complete sequences and plain bytes, through waits that run
 * out, to sequences that are interrupted, overlong or malformed.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kaltor {
namespace {

constexpr Key Left = Key::named(KeyName::kLeft);
constexpr Key Right = Key::named(KeyName::kRight);
constexpr Key Home = Key::named(KeyName::kHome);
constexpr Key End = Key::named(KeyName::kEnd);
constexpr Key Delete = Key::named(KeyName::kDelete);
constexpr Key Escape = Key::named(KeyName::kEscape);
constexpr Key Ignored = Key::named(KeyName::kIgnored);

// Feeds the bytes one by one, as read; "|" in the input stands for the wait running out.
std::vector<Key> decode(std::string_view input) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  for (const char c : input) {
    const auto key = c == '|' ? decoder.timeout() : decoder.feed(static_cast<unsigned char>(c));
    if (key) keys.push_back(*key);
  }
  // An input must leave no sequence half read, so one that stops on a lone ESC needs a closing
  // "|".
  EXPECT_FALSE(decoder.pending()) << input;
  return keys;
}

TEST(KeyDecoder, SequencesOfTheCommonTerminals) {
  struct Case {
    const char* bytes;
    Key key;
  };
  const Case cases[] = {
      {"\x1b[D", Left},       {"\x1bOD", Left},     {"\x1b[C", Right},    {"\x1bOC", Right},
      {"\x1b[H", Home},       {"\x1bOH", Home},     {"\x1b[1~", Home},    {"\x1b[7~", Home},
      {"\x1b[F", End},        {"\x1bOF", End},      {"\x1b[4~", End},     {"\x1b[8~", End},
      {"\x1b[3~", Delete},    {"\x1b[1;5D", Left},  {"\x1b[1;2H", Home},  {"\x1b[3;5~", Delete},
      {"\x1b[A", Ignored},    {"\x1bOB", Ignored},  {"\x1b[2~", Ignored}, {"\x1b[5~", Ignored},
      {"\x1b[15~", Ignored},  {"\x1b[[A", Ignored}, {"\x1bOP", Ignored},  {"\x1bx", Ignored},
      {"\x1b[200~", Ignored},
  };
  for (const auto& c : cases) {
    const auto keys = decode(c.bytes);
    // One sequence gives exactly one key, and keys[0] is read only after that holds. The + 1 skips
    // the ESC byte, which would otherwise reach the terminal with the message.
    ASSERT_EQ(keys.size(), 1u) << c.bytes + 1;
    EXPECT_EQ(keys[0], c.key) << c.bytes + 1;
  }
}

TEST(KeyDecoder, PlainBytesAndTheEscKey) {
  EXPECT_EQ(decode("a\x7f\r\x03\x80"),
            (std::vector{Key::typed('a'), Key::typed(0x7F), Key::typed('\r'), Key::typed(0x03),
                         Key::typed(0x80)}));
  // A lone ESC is the Esc key only once the wait has run out; a cut sequence is dropped.
  EXPECT_EQ(decode("\x1b|a"), (std::vector{Escape, Key::typed('a')}));
  EXPECT_EQ(decode("\x1b[1|a"), (std::vector{Ignored, Key::typed('a')}));
  EXPECT_EQ(decode("|a"), (std::vector{Key::typed('a')}));
  // Keys right after one another, as a paste or a fast typist sends them.
  EXPECT_EQ(decode("\x1b[DX\x1bOHY\x1b[4~"),
            (std::vector{Left, Key::typed('X'), Home, Key::typed('Y'), End}));
}

TEST(KeyDecoder, ControlByteInsideASequenceCountsForItself) {
  EXPECT_EQ(decode("\x1b\r"), (std::vector{Key::typed('\r')}));
  EXPECT_EQ(decode("\x1b[1\x03"), (std::vector{Key::typed(0x03)}));
  // The second ESC drops the first and starts a new sequence, so "[D" still gives Left and no
  // Escape comes before it.
  EXPECT_EQ(decode("\x1b\x1b[D"), (std::vector{Left}));
  EXPECT_EQ(decode("\x1bO\x1b|"), (std::vector{Escape}));
}

TEST(KeyDecoder, OverlongOrMalformedSequenceIsDroppedNotInserted) {
  // The '~' after the forty digits must be swallowed too, while 'b' has to arrive as typed.
  const std::string overlong = "\x1b[" + std::string(40, '1') + "~ab";
  EXPECT_EQ(decode(overlong).back(), Key::typed('b'));
  for (const Key& key : decode(overlong)) {
    EXPECT_NE(key, Key::typed('1'));
    EXPECT_NE(key, Key::typed('~'));
  }
  // 0x90 does not end the sequence: 'z' does, giving the one Ignored, and 'y' is plain again.
  EXPECT_EQ(decode("\x1b[\x90zy"), (std::vector{Ignored, Key::typed('y')}));
}

}  // namespace
}  // namespace kaltor
