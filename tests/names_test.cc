/*
 * Checks, table by table, which name a source line yields for a program call, a report form, a
 * format or procedure file and a procedure heading, and whether a line closes procedures. Each
 * test feeds whole lines to one function and compares exact results, odd spacing included. The
 * tests share no state beyond the row type, so they can run in any order.
 */
#include "scanner/names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kaltor {
namespace {

// An absent fileName means the line yields no name at all, which is distinct from an empty one.
struct NameCase {
  std::string line;
  std::optional<std::string> fileName;
};

// The name starts at the fourth character, whatever the third is, and runs to the next space:
// DOMENU gives ENU.PRG, and a second space gives just .PRG. Upper-case WHIL or CASE at that
// position yields no name.
TEST(Names, ProgramCall) {
  const NameCase cases[] = {
      {"DO MENU", "MENU.PRG"},
      {"DO MENU WITH CHOICE, 3", "MENU.PRG"},
      {"DO WHILE .NOT. EOF()", std::nullopt},
      {"DO WHIL", std::nullopt},
      {"DO CASE", std::nullopt},
      {"DO\tWHILE", std::nullopt},
      {"DOXCASE", std::nullopt},
      {"DO WHI", "WHI.PRG"},
      {"DO while x", "while.PRG"},
      {"DO Case", "Case.PRG"},
      {"DO C:MENU", "C:MENU.PRG"},
      {"DO MENU.PRG", "MENU.PRG.PRG"},
      {"DOMENU", "ENU.PRG"},
      {"DONE = .T.", "E.PRG"},
      {"DO\tMENU", "MENU.PRG"},
      {"DO", ".PRG"},
      {"DO ", ".PRG"},
      {"DOX", ".PRG"},
      {"DO  MENU", ".PRG"},
      {"DO  WHILE", ".PRG"},
      {"DO M\tX Y", "M\tX.PRG"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(programCallFileName(c.line), c.fileName) << c.line;
  }
}

// Each single space separates words, so two in a row enclose an empty word and FORM becomes the
// third. With fewer than two spaces the whole line is taken, as in REPORT FORM.FRM.
TEST(Names, ReportFormIsTheThirdWord) {
  const NameCase cases[] = {
      {"REPORT FORM SALES", "SALES.FRM"},
      {"REPORT FORM SALES TO PRINT", "SALES.FRM"},
      {"REPORT FORM SALES FOR AMT > 100", "SALES.FRM"},
      {"REPO FORM X", "X.FRM"},
      {"REPORT FORM SALES.FRM", "SALES.FRM.FRM"},
      {"REPORT  FORM SALES", "FORM.FRM"},
      {"REPORT FORM  SALES", ".FRM"},
      {"REPORT FORM ", ".FRM"},
      {"REPORT FORM", "REPORT FORM.FRM"},
      {"REPORT", "REPORT.FRM"},
      {"REPORTED = 0", "0.FRM"},
      {"REPORT\tFORM X", "REPORT\tFORM X.FRM"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(reportFormFileName(c.line), c.fileName) << c.line;
  }
}

// Format files and procedure files take the rest of the line after the third blank.
TEST(Names, RestAfterTheThirdBlank) {
  const NameCase cases[] = {
      {"SET FORMAT TO ENTRY", "ENTRY"},
      {"SET FORM TO ENTRY", "ENTRY"},
      {"SET FORMAT TO ENTRY SCREEN", "ENTRY SCREEN"},
      {"SET FORMAT TO ENTRY.FMT", "ENTRY.FMT"},
      {"SET FORMAT TO  ENTRY", " ENTRY"},
      {"SET FORMAT  TO ENTRY", "TO ENTRY"},
      {"SET FORMAT TO ", ""},
      {"SET FORMAT TO", ""},
      {"SET FORMAT", ""},
      {"SET PROCEDURE TO PROCS", "PROCS"},
      {"SET PROC TO PROCS", "PROCS"},
      {"SET PROCEDURE TO PROCS ADDITIVE", "PROCS ADDITIVE"},
      {"SET PROCEDURE TO  PROCS", " PROCS"},
      {"SET PROCEDURE TO\tPROCS", ""},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(std::string(afterThirdBlank(c.line)), c.fileName) << c.line;
  }
}

// The name is all that follows the first space, so PROCESSED = .T. gives "= .T." and a trailing &&
// remark stays. Without a space there is no name.
TEST(Names, ProcedureHeading) {
  const NameCase cases[] = {
      {"PROCEDURE OPENDB", "OPENDB"},
      {"PROC OPENDB", "OPENDB"},
      {"PROCEDURE OPENDB && open all files", "OPENDB && open all files"},
      {"PROCEDURE  OPENDB", " OPENDB"},
      {"PROCEDURE ", ""},
      {"PROCEDURE", std::nullopt},
      {"PROCEDURE\tOPENDB", std::nullopt},
      {"PROCESSED = .T.", "= .T."},
  };
  for (const NameCase& c : cases) {
    const auto name = procedureHeadingName(c.line);
    EXPECT_EQ(name ? std::optional<std::string>(*name) : std::nullopt, c.fileName) << c.line;
  }
}

// PROC must follow the first space directly, in upper case; letters after it don't matter, so
// PROCS matches and PRO doesn't.
TEST(Names, CloseProcedure) {
  const std::pair<std::string, bool> cases[] = {
      {"CLOSE PROCEDURE", true}, {"CLOSE PROC", true},        {"CLOSE PROCS", true},
      {"CLOSE ALL", false},      {"CLOSE DATABASES", false},  {"CLOSE INDEX", false},
      {"CLOSE", false},          {"CLOSE  PROCEDURE", false}, {"CLOSE procedure", false},
      {"CLOSE PRO", false},      {"CLOSE\tPROCEDURE", false},
  };
  for (const auto& [line, closes] : cases) {
    EXPECT_EQ(closesProcedures(line), closes) << line;
  }
}

}  // namespace
}  // namespace kaltor
