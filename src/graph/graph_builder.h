#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "dialect/dialect.h"
#include "graph/call_graph.h"
#include "platform/file_system.h"

namespace kaltor {

// Where a tree starts: the file to open and the prefix every name the application
// references is looked up under.
struct StartProgram {
  std::string path;    // as given, `.PRG` added when it has no extension: `app/MAIN.PRG`
  std::string prefix;  // `app/`; or the drive prefix when one is given
};

struct GraphBuild {
  CallGraph graph;
  // A start program that names no file (kNotFound), or a file that could not be read: the
  // path as looked for. The graph is then incomplete.
  struct Failure {
    std::string path;
    FsError error;
  };
  std::optional<Failure> failure;
};

struct GraphBuildOptions {
  // A unit whose walk depends on nothing its callers set is one visit for all of them. Off,
  // every unit is walked once per set of procedure files it is entered with: the same graph,
  // only with more visits (the tests hold the two to the same nodes and edges).
  bool shareVisits = true;
  // How the application's code is read and its names are found.
  Dialect dialect = Dialect::kDbase;
  // The read-ahead's workers start once this many program files wait to be read: a 30-file
  // application took 12 % longer with them started at once than read by the run alone.
  std::size_t readAheadFrom = 16;
};

// The call graph reached from the start programs, in order. Every file is read once; the
// walk keeps its own stack, so an application of any call depth is built.
//
// Each unit is walked with its structure (IF, DO CASE, loops, RETURN, QUIT): at every
// statement the procedure files in effect are a set of possible lists. `DO name` runs, first
// found: a procedure of the file that holds the call; a procedure of the procedure files in
// effect, the latest set first; the program file name.PRG under the start's prefix (a name from
// the root as it stands). A name with an extension or a folder only names a file. What a
// called unit leaves in effect holds in its caller after the return. A reference is resolved
// under each possibility; it is missing only where none finds it. Handlers (ON KEY ... DO,
// SET KEY ... TO) are resolved as a DO where they are installed, and followed.
GraphBuild buildCallGraph(FileSystem& fileSystem, std::span<const StartProgram> starts,
                          const GraphBuildOptions& options = {});

}  // namespace kaltor
