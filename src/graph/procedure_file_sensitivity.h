#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "graph/application_files.h"
#include "graph/graph_builder.h"

namespace kaltor {

// Which units can run differently under different procedure files. A unit does when, before
// it sets or closes procedure files itself, it calls a name that a procedure file defines
// (and its own file doesn't), or calls a unit that does. Any other unit resolves every call
// the same whatever was set before it, and so is one visit. Found before the walk: every
// file any start can reach (under any procedure files) is read first, once.
class ProcedureFileSensitivity {
 public:
  // Kept for a DO that runs a procedure whatever was set before its unit: no program file
  // was looked for.
  static constexpr ApplicationFiles::FileIndex kNotLooked = ApplicationFiles::kNoFile - 1;

  // Reads the files the starts reach and works out each unit's answer. False when a read
  // failed (the files tell which) or a start names no file.
  bool analyse(ApplicationFiles& files, std::span<const StartProgram> starts);

  // `unitIndex` as ApplicationFiles::unitIndex counts.
  bool dependsOnProcedureFiles(std::size_t unitIndex) const {
    return all_ || unitIndex >= depends_.size() || depends_[unitIndex];
  }
  // The program file that reference `index` (over every file read, as
  // ApplicationFiles::reference counts) names, as found while reading (kNoFile: none);
  // unknown with several prefixes, and for a DO of a procedure its unit has set (no program
  // file was looked for).
  std::optional<ApplicationFiles::FileIndex> namedFile(std::size_t index) const {
    if (all_ || index >= named_.size() || named_[index] == kNotLooked) return std::nullopt;
    return named_[index];
  }

 private:
  std::vector<bool> depends_;  // per unit of every file read
  // Per reference of every file read (ApplicationFiles::firstReference), what it names.
  std::vector<ApplicationFiles::FileIndex> named_;
  bool all_ = true;  // before the analysis, and for several prefixes
};

}  // namespace kaltor
