/*
 * Checks which handler findStatementHandler picks for a source line from the bytes the line begins
 * with. Handlers are compared as pointers and not called; nullptr stands for a line that matches
 * no entry. Each table line is looked up twice, with procedure mode off and then on.
 */
#include "scanner/statement_table.h"

#include <gtest/gtest.h>

#include <string>

#include "scanner/handlers.h"

namespace kaltor {
namespace {

struct StatementCase {
  std::string line;
  StatementHandler handler;
  // What matches while ProcedureMode is on; only DO lines differ.
  StatementHandler inProcedureMode;
};

TEST(StatementTable, FirstMatchingPrefix) {
  const StatementHandler file = handleProcedureFile;
  const StatementHandler close = handleClose;
  const StatementHandler call = handleProgramCall;
  const StatementHandler form = handleReportForm;
  const StatementHandler format = handleFormatFile;
  const StatementHandler heading = handleProcedureHeading;
  // The pairs around each keyword show how many letters are needed: "SET PROC" matches and "SET
  // PRO" is one short. What follows the prefix plays no part, so the assignment "DONE = .T." gets
  // the handler for DO and "PROCESSED = .T." the one for a procedure heading.
  const StatementCase cases[] = {
      {"SET PROCEDURE TO LIB", file, file},
      {"SET PROC", file, file},
      {"SET PRO", nullptr, nullptr},
      {"CLOSE PROCEDURE", close, close},
      {"CLOSE ALL", close, close},
      {"CLOS", close, close},
      {"CLO", nullptr, nullptr},
      {"DO MENU", call, nullptr},
      {"DO WHILE .T.", call, nullptr},
      {"DONE = .T.", call, nullptr},
      {"DO", call, nullptr},
      {"D", nullptr, nullptr},
      {"REPORT FORM SALES", form, form},
      {"REPO", form, form},
      {"REP", nullptr, nullptr},
      {"SET FORMAT TO ENTRY", format, format},
      {"SET FORM", format, format},
      {"SET FOR", nullptr, nullptr},
      {"PROCEDURE ADDREC", heading, heading},
      {"PROCESSED = .T.", heading, heading},
      {"PROC", heading, heading},
      {"PRO", nullptr, nullptr},
      // Exact bytes only: no case folding, no skipping of blanks or tabs.
      {"do menu", nullptr, nullptr},
      {"Do MENU", nullptr, nullptr},
      {"set procedure to lib", nullptr, nullptr},
      {"Procedure X", nullptr, nullptr},
      {"SET  PROC TO X", nullptr, nullptr},
      {"SET\tFORMAT TO X", nullptr, nullptr},
      {" DO MENU", nullptr, nullptr},
      {"\tDO MENU", nullptr, nullptr},
      {"", nullptr, nullptr},
      {"* DO MENU", nullptr, nullptr},
      {"SET TALK OFF", nullptr, nullptr},
      {"RETURN", nullptr, nullptr},
  };
  for (const StatementCase& c : cases) {
    EXPECT_EQ(findStatementHandler(c.line, false), c.handler) << c.line;
    EXPECT_EQ(findStatementHandler(c.line, true), c.inProcedureMode) << c.line << " (mode on)";
  }
}

TEST(StatementTable, ComparesBytesNotCharacters) {
  // A NUL or a high byte where a keyword letter stands is no match.
  EXPECT_EQ(findStatementHandler(std::string("D\0O", 3), false), nullptr);
  // The letter O is 0x4F, and 0xCF is the same byte with its top bit set, so a comparison that
  // dropped that bit would take this for REPO.
  EXPECT_EQ(findStatementHandler("REP\xcf", false), nullptr);
  // DO has matched after two bytes, so the NUL behind it does not matter. The length 3 is needed
  // to get the NUL into the string at all.
  EXPECT_EQ(findStatementHandler(std::string("DO\0", 3), false), handleProgramCall);
}

}  // namespace
}  // namespace kaltor
