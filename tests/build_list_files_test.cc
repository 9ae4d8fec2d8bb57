/*
 * Checks how the build list of an application is found from its START program and which programs
 * are then linked. The tests lay out small projects in a memory file system, call findBuildList
 * with a dialect, and compare the files it lists, in order, as short strings made by shown. The
 * Clipper cases cover make files, link files and Harbour projects, the FoxPro case a project
 * table, and linkedFiles is tested with a list and without.
 */
#include "graph/build_list_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "graph/linked_files.h"
#include "memory_file_system.h"
#include "table_fixtures.h"

namespace kaltor {
namespace {

using testing::MemoryFileSystem;

// Each file the list names as `NAME=path`, `NAME=-` when it is not on disk, `NAME (other)`
// when it is no program.
std::vector<std::string> shown(const ApplicationBuildList& list) {
  std::vector<std::string> out;
  for (const ListedFile& file : list.files) {
    out.push_back(file.name + "=" + file.path.value_or("-") + (file.program ? "" : " (other)"));
  }
  return out;
}

// START is app/MAIN.PRG in every case, and each case adds its own build files to a new file
// system, so no case sees another's files.
TEST(BuildListFiles, ClipperMakeOrLinkFileThatNamesStart) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // beside app/MAIN.PRG, app/SUB.PRG
    std::string file;                                        // empty: no build list
    std::vector<std::string> listed;
  };
  // In the second case A.LNK comes first by name but does not name main, so B.CLP is taken ahead
  // of C.LNK, which does. In the third, COMMON.LNK sorts before DEMO.LNK and names main itself: it
  // gives sub and main, then @DEMO brings main again, which is dropped, and @COMMON leads back to
  // the start and ends.
  const Case cases[] = {
      {"objects stand for their programs, in the list's order; one not there has no path",
       {{"app/DEMO.RMK", "sub.obj: sub.prg\r\nmain.obj: main.prg\r\ngone.obj: gone.prg\r\n"}},
       "app/DEMO.RMK",
       {"sub.obj=app/SUB.PRG", "main.obj=app/MAIN.PRG", "gone.obj=-"}},
      {"the first build file by name that names START; a C source is no program",
       {{"app/A.LNK", "FI other"}, {"app/B.CLP", "main util.c sub"}, {"app/C.LNK", "FI main"}},
       "app/B.CLP",
       {"main=app/MAIN.PRG", "sub=app/SUB.PRG"}},
      {"a nested file's programs follow the list's own, each once; a loop of them ends",
       {{"app/DEMO.LNK", "FI main\r\n@COMMON\r\n"}, {"app/COMMON.LNK", "FI sub, main\r\n@DEMO"}},
       "app/COMMON.LNK",
       {"sub=app/SUB.PRG", "main=app/MAIN.PRG"}},
      {"a Harbour project reads its .hbm",
       {{"app/demo.hbp", "-oDEMO main.prg inc.hbm"}, {"app/inc.hbm", "sub.prg"}},
       "app/demo.hbp",
       {"main.prg=app/MAIN.PRG", "sub.prg=app/SUB.PRG"}},
      {"a pattern stands for the files it matches in its folder, in any case, by name",
       {{"app/demo.hbp", "main.prg lib/*.PRG"},
        {"app/lib/b.prg", ""},
        {"app/lib/A.prg", ""},
        {"app/lib/c.ch", ""}},
       "app/demo.hbp",
       {"main.prg=app/MAIN.PRG", "lib/A.prg=app/lib/A.prg", "lib/b.prg=app/lib/b.prg"}},
      {"a pattern may name START",
       {{"app/demo.hbp", "*.prg"}},
       "app/demo.hbp",
       {"MAIN.PRG=app/MAIN.PRG", "SUB.PRG=app/SUB.PRG"}},
      {"none names START", {{"app/OTHER.RMK", "other.obj: other.prg"}}, "", {}},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    files.addDirectory("app");
    files.addDirectory("app/lib");
    files.addFile("app/MAIN.PRG", "? 1\r\n");
    files.addFile("app/SUB.PRG", "? 2\r\n");
    for (const auto& [path, text] : c.files) files.addFile(path, text);
    const auto list = findBuildList(files, "app/MAIN.PRG", Dialect::kClipper);
    // A missing list is shown as an empty name and no files, so the last case passes through the
    // same checks without reading an empty optional.
    EXPECT_EQ(list ? list->file : "", c.file) << c.what;
    EXPECT_EQ(list ? shown(*list) : std::vector<std::string>{}, c.listed) << c.what;
    // Only Clipper reads these files.
    EXPECT_FALSE(findBuildList(files, "app/MAIN.PRG", Dialect::kDbase)) << c.what;
  }
}

TEST(BuildListFiles, ClipperLinksTheListsProgramsElseEveryProgramOfTheFolders) {
  MemoryFileSystem files;
  files.addFile("A.PRG", "");
  files.addFile("MAIN.PRG", "");
  files.addFile("Z.PRG", "");
  const ApplicationBuildList list{
      "DEMO.LNK", {{"z", "Z.PRG", true}, {"gone", std::nullopt, true}, {"main", "MAIN.PRG", true}}};
  // The list's order is kept, with Z.PRG before MAIN.PRG; "gone" has no path and is left out, and
  // A.PRG is not linked because the list does not name it.
  EXPECT_EQ(linkedFiles(files, "", list), (std::vector<std::string>{"Z.PRG", "MAIN.PRG"}));
  // A list without files falls back to the programs on disk, by name.
  EXPECT_EQ(linkedFiles(files, "", ApplicationBuildList{}),
            (std::vector<std::string>{"A.PRG", "MAIN.PRG", "Z.PRG"}));
}

// The fixture project: main.prg (main), utils.prg, old.prg (excluded), the screen sets
// custedit and orders (orders.scx, orditems.scx), the menu mainmenu.mnx, the report
// custlist.frx.
TEST(BuildListFiles, FoxProProjectWhoseMainProgramIsStart) {
  MemoryFileSystem files;
  for (const auto& [name, bytes] : testing::tableFixtures()) files.addFile(name, bytes);
  files.addFile("MAIN.PRG", "DO custedit.spr\r\n");
  files.addFile("UTILS.PRG", "");
  files.addFile("OLD.PRG", "");
  files.addFile("ORDERS.SPR", "");  // a set's generated program, where kept, is its program
  const auto project = findBuildList(files, "MAIN.PRG", Dialect::kFoxPro);
  // Asserted because the lines below dereference the project.
  ASSERT_TRUE(project);
  EXPECT_EQ(project->file, "app.pjx");
  // old.prg is on disk but excluded, so it is not listed. custedit.spr has no file of its own and
  // takes its screen's path, while orders.spr has one and uses it. The screens follow their set's
  // program as files that are no programs, and mainmenu.mpr stands at its menu file.
  EXPECT_EQ(shown(*project), (std::vector<std::string>{
                                 "main.prg=MAIN.PRG",
                                 "utils.prg=UTILS.PRG",
                                 "custedit.spr=CUSTEDIT.SCX",
                                 "custedit.scx=CUSTEDIT.SCX (other)",
                                 "orders.spr=ORDERS.SPR",
                                 "orditems.scx=orditems.scx (other)",
                                 "orders.scx=orders.scx (other)",
                                 "mainmenu.mpr=MAINMENU.MNX",
                                 "custlist.frx=custlist.frx (other)",
                             }));
  // UTILS.PRG belongs to the project but is not its main program, so starting from it finds no
  // list.
  EXPECT_FALSE(findBuildList(files, "UTILS.PRG", Dialect::kFoxPro));
  // With the same files and START, the Clipper dialect takes no notice of the project table.
  EXPECT_FALSE(findBuildList(files, "MAIN.PRG", Dialect::kClipper));
}

}  // namespace
}  // namespace kaltor
