#pragma once

#include <span>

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
  // False when a read failed (the files tell which) or a start names no file.
  bool read(ApplicationFiles& files, std::span<const StartProgram> starts);

  // Whether a file that some SET PROCEDURE names defines a procedure of the name (upper case):
  // if none does, a DO of that name runs the same whatever procedure files are in effect.
  bool mayBeInProcedureFile(ApplicationFiles::NameId folded) const {
    return procedureNames_.find(folded) != decltype(procedureNames_)::kNone;
  }

 private:
  FlatIndex<std::uint32_t, IntegerHash> procedureNames_;
};

}  // namespace kaltor
