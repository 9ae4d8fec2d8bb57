#include "graph/table_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kaltor {
namespace {

CodeSnippet statements(std::string text, std::uint32_t line) {
  return {std::move(text), "S.SCX:record 1 (x)", line, false};
}

CodeSnippet expression(std::string text, std::uint32_t line) {
  return {std::move(text), "S.SCX:record 2 (VALID of field m.a)", line, true};
}

struct Named {
  ReferenceKind kind;
  std::string name;
  std::uint32_t line;
  friend bool operator==(const Named&, const Named&) = default;
};

std::vector<Named> named(const Unit& unit) {
  std::vector<Named> out;
  for (const Reference& r : unit.references) out.push_back({r.kind, r.name, r.line});
  return out;
}

// A screen's code as its generated program: setup, clauses of both kinds, cleanup with
// procedures; each reference at its line in the joined code.
TEST(TableProgram, ScreenCodeReadsAsTheGeneratedProgram) {
  TableCode code;
  code.source = "S.SCX";
  code.snippets = {
      statements("SET PROCEDURE TO utils\r\nDO opendb\r\n", 1),
      expression("vldcode() .AND. UPPER(x) = chk(1)", 3),
      statements("IF x\r\n  DO saverec\r\n  RETURN\r\nENDIF\r\nDO after\r\n", 4),
      expression("m.a\r\n.OR. late()", 9),
      statements("DO closedb\r\n\r\nPROCEDURE vldcode\r\nDO lookup\r\nFUNCTION chk\r\n"
                 "RETURN .T.",
                 11),
  };
  const SourceFacts facts = tableProgramFacts(code);
  ASSERT_EQ(facts.units.size(), 3u);
  EXPECT_EQ(facts.lines, 16u);
  EXPECT_EQ(facts.units[0].firstLine, 1u);
  EXPECT_EQ(facts.units[0].lastLine, 12u);
  // The clause's RETURN is its own function's: the screen goes on, DO after is named.
  EXPECT_EQ(named(facts.units[0]), (std::vector<Named>{{ReferenceKind::kSetProcedure, "utils", 1},
                                                       {ReferenceKind::kCall, "opendb", 2},
                                                       {ReferenceKind::kFunction, "vldcode", 3},
                                                       {ReferenceKind::kFunction, "chk", 3},
                                                       {ReferenceKind::kCall, "saverec", 5},
                                                       {ReferenceKind::kCall, "after", 8},
                                                       {ReferenceKind::kFunction, "late", 10},
                                                       {ReferenceKind::kCall, "closedb", 11}}));
  EXPECT_EQ(facts.units[1].name, "vldcode");
  EXPECT_EQ(facts.units[1].firstLine, 13u);
  EXPECT_EQ(facts.units[1].lastLine, 14u);
  EXPECT_EQ(named(facts.units[1]), (std::vector<Named>{{ReferenceKind::kCall, "lookup", 14}}));
  EXPECT_EQ(facts.units[2].name, "chk");
  EXPECT_EQ(facts.units[2].firstLine, 15u);
  EXPECT_EQ(facts.units[2].lastLine, 16u);
  ASSERT_EQ(facts.units[2].references.size(), 1u);  // its RETURN, kept as the unit's end
  EXPECT_EQ(facts.units[2].references[0].kind, ReferenceKind::kReturn);
}

TEST(TableProgram, NoCodeIsAnEmptyProgram) {
  const SourceFacts facts = tableProgramFacts(TableCode{});
  ASSERT_EQ(facts.units.size(), 1u);
  EXPECT_TRUE(facts.units[0].references.empty());
  EXPECT_EQ(facts.lines, 0u);
  EXPECT_EQ(facts.bytes, 0u);
  EXPECT_LT(facts.units[0].lastLine, facts.units[0].firstLine);
}

}  // namespace
}  // namespace kaltor
