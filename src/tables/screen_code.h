#pragma once

#include <optional>
#include <vector>

#include "tables/code_snippet.h"
#include "tables/table_error.h"
#include "tables/table_values.h"

namespace kaltor {

// The code of a FoxPro screen (.SCX with its .SCT), of one platform's records
// (recordsOfOnePlatform), in the order the generated screen program holds it:
// 1. the setup code (SETUPCODE of the screen's header record, OBJTYPE 1);
// 2. each object's VALID, WHEN, MESSAGE and ERROR clauses, object by object in record order;
// 3. the screen's ACTIVATE, DEACTIVATE and SHOW clauses and the READ's VALID and WHEN (the
//    header's VALID and WHEN);
// 4. the cleanup code (PROCCODE), one snippet: its PROCEDURE and FUNCTION headings begin the
//    screen's procedures.
// A clause whose type field (VALIDTYPE, WHENTYPE, MESSTYPE, ERRORTYPE, ACTIVTYPE, DEACTTYPE,
// SHOWTYPE) is 1 is a procedure, of statements; any other is an expression. The setup and
// cleanup code are statements. `code->source` names the screen in the places.
std::optional<TableError> screenCode(const TableWithMemo& screen, TableCode* code);

// The code of the program generated from a screen set, in the order that program holds it:
// every screen's setup code, then every screen's clauses, then every screen's cleanup code,
// each part screen after screen in the set's order (each snippet keeps its screen's place),
// its lines numbered on from the snippet before. `source` names the screens, `A.SCX, B.SCX`.
TableCode screenSetCode(std::vector<TableCode> screens);

}  // namespace kaltor
