#pragma once

#include "graph/source_facts.h"

namespace kaltor {

// Which of a reference's names the run looks a program file up by: a DO's or a SET
// PROCEDURE TO's own name (an empty one, which clears the list, names none), a DO ... IN's
// file after IN. A name made at run time, a CLOSE and a form name no program file.
enum class ProgramName { kNone, kName, kInFile };

inline ProgramName programNameOf(ReferenceKind kind, bool dynamic, bool nameEmpty) {
  if (dynamic) return ProgramName::kNone;
  switch (kind) {
    case ReferenceKind::kCall:
    case ReferenceKind::kHandler:
    case ReferenceKind::kFunction:
    case ReferenceKind::kSetProcedure:
      return nameEmpty ? ProgramName::kNone : ProgramName::kName;
    case ReferenceKind::kCallIn:
      return ProgramName::kInFile;
    default:
      return ProgramName::kNone;
  }
}

}  // namespace kaltor
