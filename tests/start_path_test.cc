/*
 * Checks by tables how a typed answer becomes a drive prefix and how a typed name becomes a file
 * name. Both work on the text as typed: blanks and the case of the name stay, and a drive inside
 * the name is not taken out.
 */
#include "session/start_path.h"

#include <gtest/gtest.h>

#include <string>

namespace kaltor {
namespace {

TEST(StartPath, DrivePrefix) {
  // A single character gets a colon, be it a letter, a blank or a colon itself; the longer answers
  // come back unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},     {"C", "C:"},    {"c", "c:"},
      {"C:", "C:"}, {"CD", "CD"},   {" ", " :"},
      {":", "::"},  {"C: ", "C: "}, {"/srv/app/", "/srv/app/"},
  };
  for (const auto& [answer, prefix] : cases) {
    EXPECT_EQ(drivePrefixFrom(answer), prefix) << '"' << answer << '"';
  }
}

TEST(StartPath, StartFile) {
  struct Case {
    std::string answer;
    std::string prefix;
    std::string startPath;
  };
  // The name is cut at its first dot before .PRG is added, so "A.B.C" gives "A.PRG" and not
  // "A.B.PRG".
  const Case cases[] = {
      {"MAIN", "", "MAIN.PRG"},
      {"MAIN", "C:", "C:MAIN.PRG"},
      {"main", "C:", "C:main.PRG"},
      {"MAIN.PRG", "C:", "C:MAIN.PRG"},
      {"MAIN.TXT", "", "MAIN.PRG"},
      {"MAIN.", "", "MAIN.PRG"},
      {"A.B.C", "", "A.PRG"},
      {".X", "", ".PRG"},
      {".X", "B:", "B:.PRG"},
      {"C:MAIN", "C:", "C:C:MAIN.PRG"},
      {"MAIN ", "", "MAIN .PRG"},
      {" MAIN", "", " MAIN.PRG"},
      {"MAIN.prg", "", "MAIN.PRG"},
      {"A,\"B\"", "", "A,\"B\".PRG"},
      {".", "", ".PRG"},
      {" ", "", " .PRG"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.prefix + startFileNameFrom(c.answer), c.startPath) << '"' << c.answer << '"';
  }
}

}  // namespace
}  // namespace kaltor
