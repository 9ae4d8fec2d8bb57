#include "graph/string_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kaltor {
namespace {

// Strings a slot tells apart in different ways: kept in the slot (up to eight bytes), by
// their start (longer), through the table of starts (64 KiB and more); alike in their first
// eight bytes; an empty one; zero bytes inside.
std::vector<std::string> awkwardStrings() {
  std::vector<std::string> strings = {"",         "A",         "AB",        "ABCDEFG",
                                      "ABCDEFGH", "ABCDEFGHI", "ABCDEFGHJ", "abcdefgh",
                                      "P1",       "P1.PRG",    "app/P1.PRG"};
  strings.push_back(std::string("A\0B", 3));
  strings.push_back(std::string("A\0", 2));
  strings.push_back(std::string(65534, 'x'));
  strings.push_back(std::string(65535, 'x'));
  strings.push_back(std::string(65536, 'x'));
  strings.push_back(std::string(65536, 'x') + "y");
  return strings;
}

TEST(StringTable, EachStringHasOneIdAndKeepsItsText) {
  StringTable table;
  std::vector<std::string> strings = awkwardStrings();
  // Enough others that the table grows several times between the first adds and the finds.
  for (int i = 0; i < 5000; ++i) strings.push_back("Q" + std::to_string(i) + ".PRG");
  std::vector<StringTable::Id> ids;
  for (const std::string& text : strings) {
    bool added = false;
    ids.push_back(table.add(text, &added));
    EXPECT_TRUE(added) << text.size();
  }
  EXPECT_EQ(table.size(), strings.size());
  for (std::size_t i = 0; i < strings.size(); ++i) {
    bool added = true;
    EXPECT_EQ(table.add(strings[i], &added), ids[i]) << strings[i].size();
    EXPECT_FALSE(added);
    EXPECT_EQ(table.add(strings[i], StringTable::hashOf(strings[i])), ids[i]);
    EXPECT_EQ(table.find(strings[i]), ids[i]);
    EXPECT_EQ(table.text(ids[i]), strings[i]);
  }
  for (const std::string& absent : {std::string("ABCDEFGHK"), std::string("B"),
                                    std::string("A\0C", 3), std::string(65537, 'x')}) {
    EXPECT_EQ(table.find(absent), StringTable::kNone) << absent.size();
  }
}

}  // namespace
}  // namespace kaltor
