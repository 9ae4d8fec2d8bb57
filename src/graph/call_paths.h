#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "graph/application_files.h"
#include "graph/call_graph.h"
#include "graph/flat_index.h"
#include "graph/reading_closure.h"

namespace kaltor {

using PathId = std::uint32_t;

// The files of the programs that called a unit, nearest caller first, each once: where FoxPro
// looks for a procedure after the procedure files in effect. A path is open when what lies
// beyond its files is the unknown caller's path (the walk that tells whether a unit runs the
// same for every caller). Paths are interned, so each is one number.
class CallPaths {
 public:
  static constexpr PathId kEmpty = 0;  // no program called: a start
  static constexpr PathId kOpen = 1;   // the caller's, whatever it is

  CallPaths();

  // The path of a unit called from `file` by a unit run with `path`. A file all of whose names
  // that may be looked for on a path (`closure`) a nearer file defines is left out: it would
  // never be looked in.
  PathId calledFrom(PathId path, ApplicationFiles::FileIndex file, const ApplicationFiles& files,
                    const ReadingClosure& closure);
  // The path as a unit of `file` sees it: its own file left out, as its procedures are found
  // before any caller's (the unit's callees put it back in front).
  PathId enteredIn(PathId path, ApplicationFiles::FileIndex file);
  std::span<const ApplicationFiles::FileIndex> files(PathId path) const {
    return paths_[path].first;
  }
  bool open(PathId path) const { return paths_[path].second; }
  // Adds the path's files (their paths, nearest first) to `lists` unless it holds them.
  void addFilesOnce(PathId path, const ApplicationFiles& files, const CallGraph& graph,
                    std::vector<std::vector<std::string>>& lists) const;
  // The procedure of the name (upper case) of the path's files, the nearest caller's first.
  std::optional<std::pair<ApplicationFiles::FileIndex, std::size_t>> procedure(
      const ApplicationFiles& files, PathId path, ApplicationFiles::NameId folded) const;

 private:
  using Path = std::pair<std::vector<ApplicationFiles::FileIndex>, bool>;
  std::vector<Path> paths_;
  std::map<Path, PathId> ids_;
  PathId intern(Path path);

  FlatIndex<std::uint64_t, IntegerHash> called_;   // (path, file) -> calledFrom's answer
  FlatIndex<std::uint64_t, IntegerHash> entered_;  // (path, file) -> enteredIn's answer
};

}  // namespace kaltor
