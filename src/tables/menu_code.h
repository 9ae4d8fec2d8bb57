#pragma once

#include <optional>

#include "tables/code_snippet.h"
#include "tables/table_error.h"
#include "tables/table_values.h"

namespace kaltor {

// The code of a FoxPro menu (.MNX with its .MNT), in the order the generated menu program
// holds it:
// 1. the setup code (SETUP of the menu's header record, OBJTYPE 1);
// 2. record by record: a menu's procedure (PROCEDURE of an OBJTYPE 2 record, run for its bars
//    that have none), and each pad's and bar's (OBJTYPE 3) COMMAND and PROCEDURE, statements,
//    and SKIPFOR, an expression. An item of the menu level _MSYSMENU is a pad, any other a
//    bar; places name it by its PROMPT.
// 3. the cleanup code (CLEANUP), one snippet: its PROCEDURE and FUNCTION headings begin the
//    menu's procedures.
// A menu table with a PLATFORM field is read for one platform, as a screen is.
std::optional<TableError> menuCode(const TableWithMemo& menu, TableCode* code);

}  // namespace kaltor
