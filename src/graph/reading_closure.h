#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "graph/application_files.h"
#include "graph/flat_index.h"
#include "graph/graph_builder.h"

namespace kaltor {

// Reads, before the walk, every program file the starts can reach under any procedure files,
// and notes the names that some procedure file may define. It decides nothing about what a
// statement runs: it only looks up every program file a statement may name (lookup.h says
// which), so that the walk finds each file read, and each read is given to the read-ahead.
class ReadingClosure {
 public:
  // False when a read failed (the files tell which) or a start names no file. `linked`: the
  // program files the application's build links (Clipper's), read whether named or not.
  // `callPath`: a name may be found in the files of the programs that called (FoxPro's).
  bool read(ApplicationFiles& files, std::span<const StartProgram> starts,
            std::span<const std::string> linked = {}, bool callPath = false);

  // Clipper's global functions and procedures: the unit of that name (upper case) of the
  // linked files, the first in link order; none when no linked file has a global of it.
  std::optional<std::pair<ApplicationFiles::FileIndex, std::size_t>> global(
      ApplicationFiles::NameId folded) const {
    const std::uint32_t at = globalIndex_.find(folded);
    if (at == decltype(globalIndex_)::kNone) return std::nullopt;
    return globals_[at];
  }
  // The linked files in link order, an included file left to the file that includes it.
  const std::vector<ApplicationFiles::FileIndex>& linkOrder() const { return linkOrder_; }

  // Names that several linked files define as globals (each once, in link order of the second).
  const std::vector<std::string>& globalsDefinedTwice() const { return twice_; }

  // Whether a file that some SET PROCEDURE names defines a procedure of the name (upper case):
  // if none does, a DO of that name runs the same whatever procedure files are in effect.
  bool mayBeInProcedureFile(ApplicationFiles::NameId folded) const {
    return procedureNames_.find(folded) != decltype(procedureNames_)::kNone;
  }

  // With `callPath`: whether a DO of the name (upper case) that its own file does not define
  // may be found in another file's procedure, so on the call path. If none may, the programs
  // that called a unit change nothing of what it runs.
  bool mayBeOnCallPath(ApplicationFiles::NameId folded) const {
    return callPathNames_.find(folded) != decltype(callPathNames_)::kNone;
  }
  bool anyOnCallPath() const { return callPathNames_.size() > 0; }
  // Whether the file defines such a name: only such files matter on a call path.
  bool holdsCallPathProcedure(ApplicationFiles::FileIndex file) const {
    return !callPathNamesOf(file).empty();
  }
  // The names of those the file defines (upper case).
  std::span<const ApplicationFiles::NameId> callPathNamesOf(
      ApplicationFiles::FileIndex file) const {
    if (file >= callPathNamesOf_.size()) return {};
    return callPathNamesOf_[file];
  }

 private:
  void noteCallPathNames(const ApplicationFiles& files, const std::vector<bool>& reached);

  FlatIndex<std::uint32_t, IntegerHash> procedureNames_;
  FlatIndex<std::uint32_t, IntegerHash> callPathNames_;
  std::vector<std::vector<ApplicationFiles::NameId>> callPathNamesOf_;  // by file
  FlatIndex<std::uint32_t, IntegerHash> globalIndex_;  // folded name -> into globals_
  std::vector<std::pair<ApplicationFiles::FileIndex, std::size_t>> globals_;
  std::vector<std::string> twice_;
  std::vector<ApplicationFiles::FileIndex> linkOrder_;
};

}  // namespace kaltor
