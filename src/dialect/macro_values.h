#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dialect/dialect.h"

namespace kaltor {

// What a unit's assignments say of a variable that a macro (`DO &v`, `&v()`) expands.
struct MacroValues {
  enum class Knowledge {
    kNoAssignment,   // the unit assigns it nowhere: its value comes from elsewhere
    kAllLiteral,     // every assignment is a string literal: `values` are all it can be
    kNotAllLiteral,  // some assignment is not: the macro stays unknown
  };
  Knowledge knowledge = Knowledge::kNoAssignment;
  // kAllLiteral: the literals' text, blanks around it removed, each once, in order.
  std::vector<std::string> values;

  friend bool operator==(const MacroValues&, const MacroValues&) = default;
};

// Reads the statements of one unit (logical lines, comments as the dialect reads them) for
// the assignments of `variable` (any case; also written `m.v`, `M->v`, `MEMVAR->v`):
// - literal: `v = "MENU1"`, `v := 'MENU1'`, `v = [MENU1]`, `STORE "MENU1" TO a, v`, and the
//   same as a declaration's value (`LOCAL v := "MENU1"`, `PRIVATE v := ...`);
// - not literal: any other value, `v += ...`, `STORE x TO v`, any other command that
//   stores TO v (ACCEPT, INPUT, WAIT, COUNT, SUM, AVERAGE, CALCULATE ... TO v),
//   `PARAMETERS v` / `LPARAMETERS v`, `FOR v = ...`, a GET of v (the user edits it), v
//   passed by reference (`@v`), `RESTORE FROM` (any variable), `v++` / `v--`, and a
//   heading's parameter (`FUNCTION f(a, v)`).
// A declaration with no value (`PRIVATE v`) assigns nothing.
// The variable a dynamic name stands for whole: `&v` and `&v.` (its macro), `(v)` (its value,
// blanks inside allowed); empty when the name is made another way (`MENU&n`, `&a.&b`,
// `(cName + "X")`, `?`).
std::string_view macroVariableOf(std::string_view expression);

MacroValues literalValuesOf(Dialect dialect, std::span<const std::string_view> statements,
                            std::string_view variable);

}  // namespace kaltor
