/*
 * Runs the readers of build files over small samples and compares, in exact order, the programs a
 * build names and the further build files it refers to. A file's kind comes from its name alone
 * and picks how its text is read, so buildFileKindOf comes before readBuildList. The other two
 * tests cover wildcard patterns that stand for programs, and whether a start name belongs to a
 * finished list.
 */
#include "dialect/build_list.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kaltor {
namespace {

using Names = std::vector<std::string>;

TEST(BuildList, EachFormatGivesItsFilesInLinkOrder) {
  struct Case {
    std::string_view file;
    std::string_view text;
    Names programs;
    Names nested;
  };
  // In the first row the command's `fi vendas, clientes, relat, util` sets the order. The first
  // three come out as the rules' targets spell them, so `relat` becomes `Relat.obj`; `util`, which
  // no dependency names, stays bare, and `nanfor` after `lib` is left out.
  const std::vector<Case> cases = {
      {"APP.RMK",
       "// Vendas\r\n"
       "#ifdef DEBUG\r\n"
       "# old.obj: old.prg\r\n"
       ".prg.obj:\r\n"
       "   clipper $< /m /n /w\r\n"
       "OBJS = vendas.obj clientes.obj\r\n"
       "vendas.obj:   vendas.prg   comum.ch\r\n"
       "clientes.obj: clientes.prg comum.ch\r\n"
       "Relat.obj:    Relat.prg\r\n"
       "vendas.exe: $(OBJS) relat.obj\r\n"
       "   rtlink fi vendas, clientes, relat, util lib nanfor out vendas\r\n",
       {"vendas.obj", "clientes.obj", "Relat.obj", "util"},
       {}},
      {"APP.RMK", "app.exe: app.obj\n  blinker @app.lnk\n", {"app.obj"}, {"app.lnk"}},
      // The link command's order, whatever the order of the dependencies; what only they
      // name comes after.
      {"APP.RMK",
       "util.obj: util.prg\nx.obj: x.prg\nlib.obj: lib.prg\nmain.obj: main.prg\n"
       "app.exe: util.obj lib.obj main.obj x.obj\n   rtlink fi main, LIB, util out app\n",
       {"main.obj", "lib.obj", "util.obj", "x.obj"},
       {}},
      // A macro in the link command names the programs its definition names.
      {"APP.RMK",
       "OBJS = main.obj lib.obj\napp.exe: $(OBJS)\n  rtlink fi $(OBJS: =,), x out app\n",
       {"main.obj", "lib.obj"},
       {}},
      {"VENDAS.LNK",
       "# Vendas\n"
       "OUTPUT vendas\n"
       "BLINKER EXECUTABLE EXTENDED\n"
       "FILE vendas, clientes,  // the main ones\n"
       "     relat\n"
       "fi Util OUTPUT x\n"
       "LIB nanfor, clipper\n"
       "FILE vendas.obj\n"
       "@defaults   # standard options\n"
       "file\tfim\n",
       {"vendas", "clientes", "relat", "Util", "fim"},
       {"defaults"}},
      {"VENDAS.CLP",
       "vendas\r\nclientes.prg\r\n\r\n relat , util\r\n\x1a",
       {"vendas", "clientes.prg", "relat", "util"},
       {}},
      {"vendas.hbp",
       "# Vendas\n"
       "-ovendas -w3 -es2\n"
       "-lhbct\n"
       "vendas.prg clientes.prg\n"
       "\"relat.prg\"  {win}winprint.prg {unix}\n"
       "util.c  hbct.hbc  comum.hbm  @extra\n"
       "fim\n",
       {"vendas.prg", "clientes.prg", "relat.prg", "winprint.prg", "fim"},
       {"comum.hbm", "extra"}},
      {"COMUM.HBM", "-inc\n# nothing\n", {}, {}},
  };
  for (const Case& c : cases) {
    const std::optional<BuildFileKind> kind = buildFileKindOf(c.file);
    // A fatal check, since the next line dereferences the optional; it ends the whole test, so
    // later rows do not run.
    ASSERT_TRUE(kind.has_value()) << c.file;
    const BuildList list = readBuildList(*kind, c.text);
    EXPECT_EQ(list.programs, c.programs) << c.file;
    EXPECT_EQ(list.nested, c.nested) << c.file;
  }
  EXPECT_EQ(buildFileKindOf("main.prg"), std::nullopt);
  // An extension with nothing before it names no build file.
  EXPECT_EQ(buildFileKindOf(".LNK"), std::nullopt);
}

TEST(BuildList, FilePatternsMatchNamesInAnyCase) {
  struct Case {
    std::string_view pattern;
    std::string_view name;
    bool matches;
  };
  // `*` takes any run, even an empty one, and `?` exactly one character, so `min.prg` fails
  // `m?in.prg`. The whole name must be used up: `aXbYcZ` fails `a*b*c` for its last `Z`.
  const std::vector<Case> cases = {
      {"src/*.prg", "Main.PRG", true},
      {"*.prg", "main.prg.bak", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYcZ", false},
      {"m?in.prg", "MAIN.prg", true},
      {"m?in.prg", "min.prg", false},
      {"*", "", true},
      {"a\\*.c", "x.c", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matchesFilePattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
  }
  EXPECT_TRUE(isFilePattern("lib\\?.prg"));
  // A `*` in the folder does not count; the file name `main.prg` has no wildcard.
  EXPECT_FALSE(isFilePattern("l*b/main.prg"));
  // Two patterns are two programs, though their names have the same stem.
  EXPECT_EQ(readBuildList(BuildFileKind::kHbmk, "src/*.prg lib/*.prg").programs,
            (Names{"src/*.prg", "lib/*.prg"}));
}

TEST(BuildList, NamesStartByItsProgramOrObject) {
  // Folder and case are ignored, and `vendas.obj` answers to `VENDAS.PRG`. `util.c` is found by
  // `util.c` but not by `util`.
  const BuildList list = {{"vendas.obj", "SUB\\clientes.prg", "relat", "util.c"}, {}};
  struct Case {
    std::string_view start;
    bool named;
  };
  const std::vector<Case> cases = {
      {"VENDAS.PRG", true}, {"vendas", true},      {"app/Clientes.PRG", true},
      {"RELAT.prg", true},  {"relat.obj", true},   {"util", false},
      {"util.c", true},     {"vendas.fmt", false}, {"vend", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(buildListNames(list, c.start), c.named) << c.start;
  }
}

}  // namespace
}  // namespace kaltor
