/*
 * Checks what can be known about a macro's variable without running the program. macroVariableOf
 * takes the variable's name out of a macro expression, and literalValuesOf searches a unit's
 * statements for assignments to such a name. The second answers with a verdict and the literal
 * values, and the tables here cover both steps separately.
 */
#include "dialect/macro_values.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kaltor {
namespace {

using Knowledge = MacroValues::Knowledge;

// One assignment with an unknown value spoils the verdict for the whole unit, whatever literals
// stand before it. The values are then expected empty, so a caller can't take a partial list for a
// full one.
TEST(MacroValues, EveryAssignmentALiteralOrNothingKnown) {
  struct Case {
    Dialect dialect;
    std::vector<std::string_view> unit;
    Knowledge knowledge;
    std::vector<std::string> values;
  };
  const Dialect fox = Dialect::kFoxPro;
  const Dialect clip = Dialect::kClipper;
  // Values keep the order of their statements and their own case, but outer blanks are dropped and
  // repeats merged: 'CADCLI' and " CADCLI " give one CADCLI. Parameters, input commands, GET,
  // RESTORE and passing by @ count as unknown assignments, since they can set the variable without
  // any literal to read. A longer name such as progs or aprog is a different variable.
  const std::vector<Case> cases = {
      {fox,
       {"IF nOpc = 1", "prog = \"MENU1\"", "ELSE", "  PROG = [Menu2]  && the second", "ENDIF",
        "DO &prog"},
       Knowledge::kAllLiteral,
       {"MENU1", "Menu2"}},
      {clip,
       {"LOCAL prog := 'CADCLI'", "prog := \" CADCLI \"", "&prog()"},
       Knowledge::kAllLiteral,
       {"CADCLI"}},
      {fox,
       {"STORE \"RELAT\" TO a, Prog, b", "m.prog = 'FIM'"},
       Knowledge::kAllLiteral,
       {"RELAT", "FIM"}},
      {clip, {"M->prog := \"A\"", "MEMVAR->PROG := \"B\""}, Knowledge::kAllLiteral, {"A", "B"}},
      {fox, {"PRIVATE prog", "IF prog == \"X\"", "? prog"}, Knowledge::kNoAssignment, {}},
      {fox,
       {"progs = \"X\"", "aprog = 'Y'", "x = prog", "STORE 'Z' TO a"},
       Knowledge::kNoAssignment,
       {}},
      {clip, {"* prog := 'X'", "NOTE prog := 'Y'"}, Knowledge::kNoAssignment, {}},
      // Any assignment that is not a literal makes the macro unknown.
      {fox, {"prog = \"MENU1\"", "prog = \"MENU\" + STR(n, 1)"}, Knowledge::kNotAllLiteral, {}},
      {fox, {"prog = \"MENU1\"", "STORE cNome TO prog"}, Knowledge::kNotAllLiteral, {}},
      {fox, {"PARAMETERS cTipo, prog", "prog = 'X'"}, Knowledge::kNotAllLiteral, {}},
      {fox, {"ACCEPT \"Program: \" TO prog"}, Knowledge::kNotAllLiteral, {}},
      {fox,
       {"prog = 'A'", "@ 10, 5 SAY 'Program' GET prog", "READ"},
       Knowledge::kNotAllLiteral,
       {}},
      {fox, {"prog = 'A'", "DO Escolhe WITH @prog"}, Knowledge::kNotAllLiteral, {}},
      {clip, {"prog := 'A'", "Escolhe(@prog)"}, Knowledge::kNotAllLiteral, {}},
      {clip, {"prog := 'A'", "x := prog := Ask()"}, Knowledge::kNotAllLiteral, {}},
      {fox, {"prog = 'A'", "RESTORE FROM telas ADDITIVE"}, Knowledge::kNotAllLiteral, {}},
      {clip, {"prog := 'A'", "prog += 'B'"}, Knowledge::kNotAllLiteral, {}},
      {clip, {"LOCAL a := 1, prog := cNome"}, Knowledge::kNotAllLiteral, {}},
      {fox, {"FOR prog = 1 TO 3", "ENDFOR"}, Knowledge::kNotAllLiteral, {}},
      {fox, {"prog = \"open"}, Knowledge::kNotAllLiteral, {}},
      {clip, {"STATIC FUNCTION Run(nX, prog)", "prog := 'A'"}, Knowledge::kNotAllLiteral, {}},
      {fox, {"PROCEDURE Run(prog)"}, Knowledge::kNotAllLiteral, {}},
      {fox, {"PROCEDURE Run", "prog = 'A'"}, Knowledge::kAllLiteral, {"A"}},
      {clip, {"FUNCTION Run(aProg)", "prog := 'A'"}, Knowledge::kAllLiteral, {"A"}},
      // Where the variable only stands at a position that sets nothing.
      {fox, {"prog = 'A'", "@ prog, 1 SAY 'x'", "? prog"}, Knowledge::kAllLiteral, {"A"}},
  };
  for (const Case& c : cases) {
    // The name is passed in upper case while the units write prog, Prog or PROG, so these cases
    // also require a match regardless of case.
    const MacroValues values = literalValuesOf(c.dialect, c.unit, "PROG");
    EXPECT_EQ(values.knowledge, c.knowledge) << c.unit.front();
    EXPECT_EQ(values.values, c.values) << c.unit.front();
  }
  // An empty name matches no variable, so even a unit that holds an assignment reports none.
  EXPECT_EQ(literalValuesOf(fox, std::vector<std::string_view>{"x = 'A'"}, "").knowledge,
            Knowledge::kNoAssignment);
}

// A name comes back only when the whole expression is one variable, as &prog, &prog. or a name in
// parentheses. Text around the macro, as in MENU&n, or a second macro gives an empty name, because
// one variable's values would not tell the full result.
TEST(MacroValues, VariableOfADynamicName) {
  const struct {
    std::string_view expression;
    std::string_view variable;
  } cases[] = {
      {"&prog", "prog"}, {"&prog.", "prog"},   {"( cProg )", "cProg"},
      {"(x)", "x"},      {"MENU&n", ""},       {"&a.&b", ""},
      {"&a.b", ""},      {"(c + \"X\")", ""},  {"?", ""},
      {"&", ""},         {"()", ""},           {"&1x", ""},
      {"&m.prog", ""},   {"(cLib) + (x)", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(macroVariableOf(c.expression), c.variable) << c.expression;
}

}  // namespace
}  // namespace kaltor
