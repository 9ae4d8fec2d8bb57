#pragma once

#include <optional>
#include <span>
#include <string>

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

// The call graph reached from the start programs, in order. Every file is read once; the
// walk keeps its own stack, so an application of any call depth is built.
//
// `DO name` runs, first found: a procedure of the file that holds the call; a procedure of
// the procedure files in effect, the latest set first; the program file name.PRG under the
// start's prefix. A name with an extension or a folder only names a file. The procedure
// files in effect are those set on the path of calls from the start to the statement: what
// a called program sets holds for what it calls, not for its caller after the return.
GraphBuild buildCallGraph(FileSystem& fileSystem, std::span<const StartProgram> starts);

}  // namespace kaltor
