#pragma once

#include <optional>

#include "tables/code_snippet.h"
#include "tables/table_error.h"
#include "tables/table_values.h"

namespace kaltor {

// The expressions of a FoxPro report or label (.FRX/.LBX with its .FRT/.LBT), of one
// platform's records, record by record: a field's (OBJTYPE 8) EXPR, a group band's
// (OBJTYPE 9, OBJCODE 3) EXPR, a report variable's (OBJTYPE 18) value to store (EXPR) and
// initial value (TAG), and any object's print-when expression (SUPEXPR). Every snippet is
// an expression.
std::optional<TableError> reportCode(const TableWithMemo& report, TableCode* code);

}  // namespace kaltor
