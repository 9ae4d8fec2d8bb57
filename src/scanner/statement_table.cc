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

}  // namespace

StatementHandler findStatementHandler(std::string_view line, bool procedureMode) {
  for (const Statement& statement : kStatements) {
    if (!line.starts_with(statement.keyword)) continue;
    if (statement.onlyOutsideProcedureMode && procedureMode) continue;
    return statement.handler;
  }
  return nullptr;
}

}  // namespace kaltor
