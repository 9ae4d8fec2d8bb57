/*
 * Checks how readProcedureFiles splits the file list of SET PROCEDURE TO and reads its ADDITIVE
 * flag, with one table of statements.
 */
#include "dialect/procedure_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace kaltor {
namespace {

TEST(ProcedureFiles, FoxProListsWithAdditive) {
  struct Case {
    std::string_view statement;
    std::optional<ProcedureFiles> files;
  };
  using Names = std::vector<std::string_view>;
  // Commas inside parentheses or strings don't split, so (Dir("a,b")) stays one entry, and the
  // empty place in "a, , b" is dropped. A last word addi sets the flag, but additives is a file
  // name. An empty list is still a SET PROCEDURE statement; nullopt means another statement.
  const std::vector<Case> cases = {
      {"SET PROCEDURE TO Utils", ProcedureFiles{Names{"Utils"}, false}},
      {"set proc to utils, telas ADDITIVE", ProcedureFiles{Names{"utils", "telas"}, true}},
      {"SET PROCEDURE TO utils,telas , rel.prg addi",
       ProcedureFiles{Names{"utils", "telas", "rel.prg"}, true}},
      {"SET PROCEDURE TO (cLib), (Dir(\"a,b\")) ADDITIVE",
       ProcedureFiles{Names{"(cLib)", "(Dir(\"a,b\"))"}, true}},
      {"SET PROCEDURE TO (Pick(nLib, 2)), fim",
       ProcedureFiles{Names{"(Pick(nLib, 2))", "fim"}, false}},
      {"SET PROCEDURE TO", ProcedureFiles{Names{}, false}},
      {"SET PROCEDURE TO additive", ProcedureFiles{Names{}, true}},
      {"SET PROCEDURE TO additives", ProcedureFiles{Names{"additives"}, false}},
      {"SET PROC TO a, , b", ProcedureFiles{Names{"a", "b"}, false}},
      {"SET FORMAT TO telas", std::nullopt},
      {"SET PROCEDURES TO x", std::nullopt},
      {"DO utils", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readProcedureFiles(c.statement), c.files) << c.statement;
  }
}

}  // namespace
}  // namespace kaltor
