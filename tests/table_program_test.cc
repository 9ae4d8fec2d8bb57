#include "graph/table_program.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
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

// A screen's code is FoxPro's: the function-style calls of its statement snippets (setup,
// a VALID procedure, the cleanup's procedures) are references at their lines, as a program
// file's are; a runtime function, a comment and a string name nothing.
TEST(TableProgram, StatementSnippetsCallFunctions) {
  TableCode code;
  code.snippets = {
      statements("* Opendb() first\r\n=OpenDb()\r\nWAIT WINDOW \"Fee()\"\r\n", 1),
      statements("IF !SEEK(m.a)\r\n   RETURN .F.\r\nENDIF\r\nRETURN ChkTape(m.a)  && Note()\r\n",
                 4),
      statements("PROCEDURE vld\r\nx = IIF(Late(), 1, ;\r\n   2)\r\n", 8),
  };
  const SourceFacts facts = tableProgramFacts(code);
  ASSERT_EQ(facts.units.size(), 2u);
  EXPECT_EQ(named(facts.units[0]), (std::vector<Named>{{ReferenceKind::kFunction, "OpenDb", 2},
                                                       {ReferenceKind::kFunction, "ChkTape", 7}}));
  EXPECT_EQ(named(facts.units[1]), (std::vector<Named>{{ReferenceKind::kFunction, "Late", 9}}));
}

// A screen's SET PATH TO gives search folders as a program's does, snippet after snippet.
TEST(TableProgram, ScreenCodeSetsSearchFolders) {
  TableCode code;
  code.snippets = {statements("SET PATH TO progs\r\n", 1),
                   statements("DO x\r\nset path to 'scr;menus'\r\n", 2)};
  const SourceFacts facts = tableProgramFacts(code);
  EXPECT_EQ(facts.searchFolders, (std::vector<std::string>{"progs", "scr", "menus"}));
  EXPECT_EQ(named(facts.units[0]), (std::vector<Named>{{ReferenceKind::kCall, "x", 2}}));
}

// A menu's pads and bars run their code when chosen; its setup and cleanup run in line.
TEST(TableProgram, MenuCommandsAreSelectionHandlers) {
  TableCode code;
  code.snippets = {
      {"DO mnusetup\r\n", "M.MNX:record 1 (setup code)", 1, false, SnippetPart::kSetup},
      {"DO quitapp\r\n", "M.MNX:record 4 (command of pad Quit)", 2, false},
      {"!canedit()", "M.MNX:record 4 (SKIP FOR of pad Quit)", 3, true},
      {"REPORT FORM list\r\nDO logprint\r\n", "M.MNX:record 5 (procedure of bar R)", 4, false},
      {"DO mnuclean\r\n", "M.MNX:record 1 (cleanup code)", 6, false, SnippetPart::kCleanup},
  };
  const SourceFacts facts = tableProgramFacts(code, true);
  ASSERT_EQ(facts.units.size(), 1u);
  EXPECT_EQ(named(facts.units[0]), (std::vector<Named>{{ReferenceKind::kCall, "mnusetup", 1},
                                                       {ReferenceKind::kHandler, "quitapp", 2},
                                                       {ReferenceKind::kFunction, "canedit", 3},
                                                       {ReferenceKind::kReportForm, "list", 4},
                                                       {ReferenceKind::kHandler, "logprint", 5},
                                                       {ReferenceKind::kCall, "mnuclean", 6}}));
  EXPECT_EQ(facts.units[0].references[1].event, HandlerEvent::kSelection);
  // A screen's clauses are no handlers.
  EXPECT_EQ(tableProgramFacts(code, false).units[0].references[1].kind, ReferenceKind::kCall);
}

// All that a bar's procedure names runs when the bar is chosen: its DO ... IN, its function
// calls and the reports and labels it prints too. A SKIP FOR is evaluated as the menu shows, and
// the setup runs in line.
TEST(TableProgram, MenuProcedureCallsRunOnSelection) {
  TableCode code;
  code.snippets = {
      {"=MnuInit()\r\n", "M.MNX:record 1 (setup code)", 1, false, SnippetPart::kSetup},
      {"!IsAdmin()", "M.MNX:record 3 (SKIP FOR of bar R)", 2, true},
      {"IF IsAdmin()\r\n  DO reindex IN utils\r\n  REPORT FORM stock PREVIEW\r\n"
       "  LABEL FORM vend TO PRINTER\r\nENDIF\r\n",
       "M.MNX:record 3 (procedure of bar R)", 3, false},
  };
  const SourceFacts facts = tableProgramFacts(code, true);
  ASSERT_EQ(facts.units.size(), 1u);
  std::vector<std::pair<std::string, HandlerEvent>> events;
  for (const Reference& r : facts.units[0].references) events.emplace_back(r.name, r.event);
  EXPECT_EQ(events, (std::vector<std::pair<std::string, HandlerEvent>>{
                        {"MnuInit", HandlerEvent::kNone},
                        {"IsAdmin", HandlerEvent::kNone},
                        {"IsAdmin", HandlerEvent::kSelection},
                        {"reindex", HandlerEvent::kSelection},
                        {"stock", HandlerEvent::kSelection},
                        {"vend", HandlerEvent::kSelection}}));
  EXPECT_EQ(facts.units[0].references[3].kind, ReferenceKind::kCallIn);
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
