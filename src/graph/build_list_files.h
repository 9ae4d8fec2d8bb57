#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialect/dialect.h"
#include "graph/call_graph.h"
#include "platform/file_system.h"

namespace kaltor {

// A screen set of a project: the generated program and its screens, in the set's order, each
// a path under START's folder as the project names it (`app/orders.spr`, `app/orders.scx`).
struct ScreenSetFiles {
  std::string program;
  std::vector<std::string> screens;
};

// The build list of the application `startPath` starts (a path as opened, `app/MAIN.PRG`),
// looked for in START's folder, its files' names taken relative to that folder:
// - Clipper: the first make or link file there (.RMK, .LNK, .CLP, .HBP, .HBM, by name in byte
//   order) whose programs, with those of the build files it reads in turn, name START. Its
//   programs are its own, then the nested files', each once; a name with an extension other
//   than .PRG or .OBJ (a C source, a library) is left out.
// - FoxPro: the first project (.PJX) there whose main program is START. Its programs are its
//   programs, screen sets (the generated .SPR, else the table it is made from) and menus (the
//   .MPR, else the .MNX); its other files (screens of a set, reports, labels, ...) are listed
//   as no program. Excluded files are left out.
// With `screenSets`, a FoxPro project's screen sets of more than one screen are put there.
// None for dBase III, and where no build file names START; a build file that can't be read
// or is no table as it should be names nothing.
std::optional<ApplicationBuildList> findBuildList(
    FileSystem& fileSystem, std::string_view startPath, Dialect dialect,
    std::vector<ScreenSetFiles>* screenSets = nullptr);

}  // namespace kaltor
