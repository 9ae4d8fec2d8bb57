#include "scanner/statement_table.h"

#include <array>

#include "scanner/handlers.h"

namespace kaltor {

namespace {

struct Statement {
  std::string_view keyword;
  bool onlyOutsideProcedureMode;
  StatementHandler handler;
};

// Tested in this order; the first match wins.
constexpr std::array<Statement, 6> kStatements = {{
    {"SET PROC", false, handleProcedureFile},
    {"CLOS", false, handleClose},
    {"DO", true, handleProgramCall},
    {"REPO", false, handleReportForm},
    {"SET FORM", false, handleFormatFile},
    {"PROC", false, handleProcedureHeading},
}};

// mayBeStatement, the quick test before the table, lets every keyword through, and its table
// names no pair of bytes that begins no keyword.
constexpr bool quickTestFitsTheKeywords() {
  for (const Statement& statement : kStatements) {
    if (!mayBeStatement(statement.keyword)) return false;
  }
  for (int first = 0; first < 256; ++first) {
    const char second = kKeywordSecondBytes[static_cast<std::size_t>(first)];
    if (second == '\0') continue;
    bool used = false;
    for (const Statement& statement : kStatements) {
      used = used ||
             (statement.keyword[0] == static_cast<char>(first) && statement.keyword[1] == second);
    }
    if (!used) return false;
  }
  return true;
}
static_assert(quickTestFitsTheKeywords());

}  // namespace

StatementHandler matchStatement(std::string_view line, bool procedureMode) {
  for (const Statement& statement : kStatements) {
    if (!line.starts_with(statement.keyword)) continue;
    if (statement.onlyOutsideProcedureMode && procedureMode) continue;
    return statement.handler;
  }
  return nullptr;
}

}  // namespace kaltor
