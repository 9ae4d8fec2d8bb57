/*
 * Checks how a name is completed with a default extension, split from its folder, and told apart
 * as a file or a method, from the text of the name alone.
 */
#include "graph/reference_name.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kaltor {
namespace {

TEST(ReferenceName, ExtensionFolderAndFileOnlyByTheLastPart) {
  struct Case {
    std::string_view name;
    std::string_view withPrg;  // appendWithDefaultExtension(name, ".PRG")
    std::string_view folder;   // folderPart(name)
    bool fileOnly;             // namesFileOnly(name)
  };
  // A dot counts only after the last slash of either kind: "V1.0\\MENU" still gets .PRG, while the
  // bare final dot of "menu." is extension enough. A drive prefix such as "C:" is no folder.
  const std::vector<Case> cases = {
      {"MENU", "MENU.PRG", "", false},
      {"MENU.PRG", "MENU.PRG", "", true},
      {"menu.", "menu.", "", true},
      {"SUB\\MENU", "SUB\\MENU.PRG", "SUB\\", true},
      {"sub/menu", "sub/menu.PRG", "sub/", true},
      {"V1.0\\MENU", "V1.0\\MENU.PRG", "V1.0\\", true},
      {"V1.0/", "V1.0/.PRG", "V1.0/", true},
      {"A\\B/C.X", "A\\B/C.X", "A\\B/", true},
      {"C:MENU", "C:MENU.PRG", "", false},
      {"", ".PRG", "", false},
  };
  for (const Case& c : cases) {
    // Starts non-empty, so the append must keep what is already there.
    std::string out = "app/";
    appendWithDefaultExtension(out, c.name, ".PRG");
    EXPECT_EQ(out, "app/" + std::string(c.withPrg)) << c.name;
    EXPECT_EQ(withDefaultExtension(c.name, ".PRG"), c.withPrg) << c.name;
    EXPECT_EQ(folderPart(c.name), c.folder) << c.name;
    EXPECT_EQ(namesFileOnly(c.name), c.fileOnly) << c.name;
  }
  // Two characters before the colon make a method; one reads as a drive, and none as no method.
  for (const std::string_view method : {"TCust:Show", "ab:c"}) EXPECT_TRUE(namesMethod(method));
  for (const std::string_view file : {"C:MENU", "MENU", ":X", ""}) EXPECT_FALSE(namesMethod(file));
}

}  // namespace
}  // namespace kaltor
