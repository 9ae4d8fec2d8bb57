#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kaltor {

// What one dBase source file says about other files, as the interpreter reads it. Filled by
// the dBase reader from the bytes of one file, in one pass; knows nothing of the disk.

enum class ReferenceKind {
  kCall,            // DO name [WITH ...]
  kCallIn,          // DO name IN file: a procedure of that file
  kSetProcedure,    // SET PROCEDURE TO name [ADDITIVE]; an empty name clears the list
  kCloseProcedure,  // CLOSE PROCEDURE or CLOSE ALL: no name
  kReportForm,      // REPORT FORM name (.FRM)
  kLabelForm,       // LABEL FORM name (.LBL)
  kFormat,          // SET FORMAT TO name (.FMT)
};

struct Reference {
  ReferenceKind kind = ReferenceKind::kCall;
  // The name as the source spells it, extension kept when written (`X.PRG`). For a dynamic
  // reference, the expression as written (`&prog`, `(cName)`).
  std::string name;
  std::string inFile;     // kCallIn: the file named after IN, as written
  bool dynamic = false;   // the name is made at run time
  bool additive = false;  // kSetProcedure with ADDITIVE
  std::uint32_t line = 0;  // 1-based line where the statement starts (before any `;` join)

  friend bool operator==(const Reference&, const Reference&) = default;
};

// A part of a file that can be called: the file's main body (empty name, first), then one
// per PROCEDURE or FUNCTION heading, in file order.
struct Unit {
  std::string name;  // as the heading spells it; empty for the main body
  std::uint32_t firstLine = 1;
  // firstLine - 1 for an empty main body: the file is empty or begins with a heading.
  std::uint32_t lastLine = 0;
  std::vector<Reference> references;  // in source order

  friend bool operator==(const Unit&, const Unit&) = default;
};

struct SourceFacts {
  std::vector<Unit> units;  // never empty: units[0] is the main body
  std::uint32_t lines = 0;  // lines read, up to the end of the file or a Ctrl-Z
  // The file's bytes up to its end or its Ctrl-Z (the Ctrl-Z not counted), NULs included.
  std::uint64_t bytes = 0;

  friend bool operator==(const SourceFacts&, const SourceFacts&) = default;
};

}  // namespace kaltor
