#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "graph/call_graph.h"

namespace kaltor {

// Why a reference to `target` (a missing node) found nothing, as the text outputs say it:
// `looked for app/MENU.PRG (also by its DOS name); procedure files: app/SYSPROC.PRG` (or
// `none`, or `none: closed at SYSMENU.PRG:77`; several possibilities joined by ` or `), and
// for `DO x IN f` `looked for in app/f.prg`. Names escaped.
void appendLookup(const Node& target, const MissingLookup& lookup, std::string& out);

// What every reference to a missing node looked for, together (paths and lists once each);
// none when the graph holds no lookup for any of them.
std::optional<MissingLookup> lookupOfNode(const CallGraph& graph, NodeId node);

// The lookup of an edge to a missing node; none when the graph holds no lookup for it.
const MissingLookup* lookupOfEdge(const CallGraph& graph, const Edge& edge);

// --explain NAME: `file:line: NAME (file not found): looked for ...` for every reference to a
// missing node of that name, in place order; `NAME: not missing` when the graph has it, and
// `NAME: not referenced` when nothing names it.
void writeExplain(const CallGraph& graph, std::string_view name, std::string& out);

}  // namespace kaltor
