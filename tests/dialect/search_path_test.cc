/*
 * Checks which folders readSearchPath takes from a SET PATH statement, with one table of
 * statements and expected lists.
 */
#include "dialect/search_path.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace kaltor {
namespace {

TEST(SearchPath, LiteralListsOfFolders) {
  struct Case {
    std::string_view statement;
    std::optional<std::vector<std::string_view>> folders;
  };
  using Folders = std::vector<std::string_view>;
  // nullopt means another statement, while an empty list is a SET PATH that names no folder or
  // can't be read in full. "PROGS;" + cMore therefore gives nothing, not PROGS alone. A comment is
  // cut before splitting, so PROGS && a;b gives only PROGS.
  const std::vector<Case> cases = {
      {"SET PATH TO PROGS;SCREENS;MENUS;DATA", Folders{"PROGS", "SCREENS", "MENUS", "DATA"}},
      {"set path to progs , ..\\lib,", Folders{"progs", "..\\lib"}},
      {"SET PATH TO \"C:\\APP\\PROGS; SCR\"", Folders{"C:\\APP\\PROGS", "SCR"}},
      {"SET PATH TO 'a;b' && both", Folders{"a", "b"}},
      {"SET PATH TO [a]", Folders{"a"}},
      {"SET PATH TO PROGS && a;b", Folders{"PROGS"}},
      {"SET PATH TO", Folders{}},
      {"SET PATH TO &cPath", Folders{}},
      {"SET PATH TO (cPath)", Folders{}},
      {"SET PATH TO \"PROGS;\" + cMore", Folders{}},
      {"SET PATH TO \"PROGS", Folders{}},
      {"SET PROCEDURE TO PROGS", std::nullopt},
      {"SET PATHS TO PROGS", std::nullopt},
      {"SET PATH PROGS", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readSearchPath(c.statement), c.folders) << c.statement;
  }
}

}  // namespace
}  // namespace kaltor
