/*
 * Checks which file name locatedFile reads out of a LOCFILE expression, with one table of
 * expressions and the names expected from them.
 */
#include "dialect/located_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaltor {
namespace {

TEST(LocatedFile, TheLiteralNameWithItsFirstSourceExtension) {
  struct Case {
    std::string_view expression;
    std::optional<std::string> file;
  };
  // In "MPX;MPR|FXP;PRG" MPX is passed over and MPR is added, giving MENUS\MAIN.MPR. nullopt means
  // no closed literal name or no LOCFILE at all, while LOCFILE("lib") still yields the bare name.
  const std::vector<Case> cases = {
      {"LOCFILE(\"MENUS\\MAIN\" ,\"MPX;MPR|FXP;PRG\" ,\"WHERE is MAIN?\")", "MENUS\\MAIN.MPR"},
      {"locfile( 'tools' , 'FXP;PRG' )", "tools.PRG"},
      {"LOCF([lib.prg], \"MPX;MPR\")", "lib.prg"},  // its own extension kept
      {"LOCFILE(\"lib\")", "lib"},
      {"LOCFILE(\"lib\", \"APP;EXE\")", "lib"},  // nothing of the list can be read
      {"LOCFILE(cFile, \"PRG\")", std::nullopt},
      {"LOCFILE(\"left open", std::nullopt},
      {"GETFILE(\"PRG\")", std::nullopt},
      {"utils", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(locatedFile(c.expression), c.file) << c.expression;
  }
}

}  // namespace
}  // namespace kaltor
