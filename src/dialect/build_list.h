#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaltor {

// The make, link and project files of a Clipper or Harbour application, by extension.
enum class BuildFileKind {
  kRmake,        // .RMK: an RMAKE make file
  kLinkScript,   // .LNK: an RTLink or Blinker script
  kCompileList,  // .CLP: the programs one `CLIPPER @list` compiles into one object
  kHbmk,         // .HBP and .HBM: hbmk2's project and make files
};

// The kind of build file `fileName` is (its extension in any case), or none.
std::optional<BuildFileKind> buildFileKindOf(std::string_view fileName);

// What a build file names.
struct BuildList {
  // The program and object files it links, in link order (the first is the one that starts
  // the program), as written, each once (the first time it is named: `MAIN.OBJ` and
  // `main.prg` are one).
  std::vector<std::string> programs;
  // The build files it reads in turn (a .LNK's `@DEFAULTS`, an .HBP's `x.hbm` or `@x`), as
  // written: the caller reads them if it wants their programs.
  std::vector<std::string> nested;

  friend bool operator==(const BuildList&, const BuildList&) = default;
};

// Reads the text of a build file:
// - A linker's FILE list (FILE, FIL or FI in any case): the name after it and one after each
//   `,` (`FILE main, sub OUTPUT app` names two); a list whose line ends in `,` goes on on the
//   next line. `@name` is a nested script; a make file's macro (`$(OBJS)`) names no file.
// - .RMK: every word ending in .PRG or .OBJ (`main.obj: main.prg`, `OBJS = a.obj b.obj`), and
//   a link command's FILE list (`rtlink fi main, sub`); not inference rules (`.prg.obj:`),
//   macros (`$(OBJS)`, `$<`), `//` comments or `#` lines. The link command's FILE lists give
//   the order (what only the dependencies name follows), each spelled as first written.
// - .LNK: its FILE lists; `#` and `//` start a comment to the end of the line.
// - .CLP: every word (blanks or commas between them).
// - .HBP and .HBM: every word that is no option (`-o`, `-l`), taken out of its quotes and
//   without a `{filter}` prefix, whose extension is .PRG or none (a pattern, `src/*.prg`, kept
//   as written: the caller matches it against the folder's files); a word ending in .HBP or
//   .HBM, and `@name`, is nested; `#` starts a comment to the end of the line.
BuildList readBuildList(BuildFileKind kind, std::string_view text);

// Whether a program a build list names is a pattern of file names (hbmk2's `src/*.prg`): a
// `*` or `?` in its last part.
bool isFilePattern(std::string_view name);

// Whether the file name `name` (no folder) matches the last part of `pattern`, in any case:
// `*` stands for any bytes, `?` for any one byte.
bool matchesFilePattern(std::string_view pattern, std::string_view name);

// Whether the list names START (or its object): `start` is a path or name (`app/MAIN.PRG`,
// `main`), each side compared by its last part without a .PRG or .OBJ extension, in any case.
bool buildListNames(const BuildList& list, std::string_view start);

}  // namespace kaltor
