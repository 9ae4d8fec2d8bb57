#include "bytes/line_masks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "bytes/line_masks_portable.h"

namespace kaltor {
namespace {

// The masks byte by byte, as they are defined.
LineMasks masksByTheDefinition(const char* block) {
  LineMasks masks;
  for (int at = 0; at < kLineMaskBlock; ++at) {
    const auto byte = static_cast<unsigned char>(block[at]);
    const std::uint64_t bit = std::uint64_t{1} << at;
    if (byte == 0x0D) {
      masks.cr |= bit;
    } else if (byte < 0x1B && !(byte == 0x0A && block[at - 1] == 0x0D)) {
      masks.other |= bit;
    }
  }
  return masks;
}

// Blocks of the bytes that matter and their neighbours, the byte before each block among
// them: the masks this machine uses and the portable ones agree with the definition.
TEST(LineMasks, AgreeWithTheDefinition) {
  static constexpr char kBytes[] = {'\r', '\n',   '\0',   '\x1a', '\t',   '\x19', '\x1b', ' ',
                                    'A',  '\x7f', '\x80', '\x8d', '\xff', '\x01', '\x0c', '\x0e'};
  std::mt19937 random(4242);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(1 + kLineMaskBlock, 'A');
    const unsigned share = random() % 100;
    for (char& byte : bytes) {
      if (random() % 100 < share) byte = kBytes[random() % sizeof kBytes];
    }
    const char* const block = bytes.data() + 1;
    const LineMasks expected = masksByTheDefinition(block);
    const LineMasks machine = lineMasks(block);
    const LineMasks portable = portable::lineMasks(block);
    ASSERT_EQ(machine.cr, expected.cr) << "round " << round;
    ASSERT_EQ(portable.cr, expected.cr) << "round " << round;
    ASSERT_EQ(portable.other, expected.other) << "round " << round;
    ASSERT_EQ(machine.other, expected.other) << "round " << round;
  }
}

}  // namespace
}  // namespace kaltor
