#pragma once

#include <string>
#include <string_view>

#include "graph/call_graph.h"

namespace kaltor {

// How the query outputs name what the graph holds, so that they agree with the tree.

// `program`, `procedure`, `form`, `label`, `format`, `dynamic`, `missing`.
std::string_view nodeKindWord(NodeKind kind);

// `call`, `call-in`, `set-procedure`, `report-form`, `label-form`, `set-format`.
std::string_view edgeKindWord(EdgeKind kind);

// The statement that makes the reference: `DO`, `SET PROCEDURE TO`, ..., `ON` for a handler
// installed by ON KEY, ON ERROR ..., `SET KEY` for one installed by SET KEY n TO.
std::string_view edgeStatement(const Edge& edge);

// A unit or target as a tree item shows it: `MENU.PRG`, `ADDREC (PROC)`, `STOCK.FRM`,
// `BACKUP.PRG (file not found)`; a dynamic node as its expression.
std::string nodeItemText(const CallGraph& graph, const Node& node);

// Where a file is: its path on disk as it was opened, else its name.
std::string_view filePlace(const CallGraph& graph, NodeId file);

// Where line `line` of the file `file` (a program node) is, as `file:line` answers say it:
// `MAIN.PRG:12`; for a screen's or menu's program read from its table, the snippet's place
// in the table and the line in the snippet, the table's folder before it:
// `app/CUST.SCX:record 4 (VALID of field m.code):1`. Not escaped.
std::string linePlace(const CallGraph& graph, NodeId file, std::uint32_t line);

// How the JSON document names a program read from its table: `screen` (.SCX), `menu`
// (.MNX), `report` (.FRX) or `label` (.LBX).
const char* tableProgramKindWord(const TableProgram& table);

// Compares ignoring the case of ASCII letters.
bool equalsIgnoringCase(std::string_view a, std::string_view b);
int compareIgnoringCase(std::string_view a, std::string_view b);

}  // namespace kaltor
