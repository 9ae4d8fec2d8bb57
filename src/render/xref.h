#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graph/call_graph.h"

namespace kaltor {

// -x/--xref: every reference of every file reached, as indices into CallGraph::edges, sorted
// by target (name ignoring ASCII case, then its bytes, then kind) and then by place (file
// path, line).
std::vector<std::uint32_t> xrefOrder(const CallGraph& graph);

// The kind column of a reference: the target's kind, `?` when it is resolved on some paths
// only (`program?`), and a handler's event (`procedure on key`).
std::string xrefKindWord(const CallGraph& graph, const Edge& edge);

// One line per reference: `target  kind  file:line  caller`, and for a missing target what
// was looked for (see appendLookup).
void writeXref(const CallGraph& graph, const std::vector<std::uint32_t>& order, std::string& out);

// --dynamic: the references whose target is made at run time, in place order.
std::vector<std::uint32_t> dynamicReferences(const CallGraph& graph);

// One line each: `file:line  caller  STATEMENT expression`, e.g. `a.prg:4  MAIN.PRG  DO &p`.
void writeDynamic(const CallGraph& graph, const std::vector<std::uint32_t>& edges,
                  std::string& out);

}  // namespace kaltor
