#pragma once

#include <optional>
#include <string_view>

#include "dialect/dialect.h"

namespace kaltor {

// Where a PROCEDURE or FUNCTION can be called from.
enum class Storage {
  kGlobal,  // FUNCTION f / PROCEDURE p: from anywhere (in Clipper, from every linked file)
  kStatic,  // STATIC FUNCTION / STATIC PROCEDURE (Clipper): only from its own file
  kInit,    // INIT PROCEDURE (Clipper): run before the start program's first line
  kExit,    // EXIT PROCEDURE (Clipper): run after the program ends
};

// A heading that begins a unit.
struct Heading {
  std::string_view name;  // as written; a `(` ends it (`FUNCTION f(x)`)
  bool function = false;  // FUNCTION rather than PROCEDURE
  Storage storage = Storage::kGlobal;

  friend bool operator==(const Heading&, const Heading&) = default;
};

// The heading `statement` is (a logical line, its leading blanks removed), if it is one.
// Keywords in any case, cut to four letters or more (`PROC`, `STAT FUNC`). Every dialect:
// `PROCEDURE name`, `FUNCTION name[(...)]`. Clipper also: the same after STATIC, INIT or EXIT
// (INIT and EXIT take FUNCTION too, as Harbour does). A heading with no name is none, and so is
// `word = ...` (an assignment) and `STATIC x := 1` (a variable).
std::optional<Heading> readHeading(Dialect dialect, std::string_view statement);

}  // namespace kaltor
