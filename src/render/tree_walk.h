#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "graph/call_graph.h"
#include "render/output_stream.h"

namespace kaltor {

// One line of a tree: its level (0 for the start program) and its text.
using TreeLine = std::function<void(int level, std::string_view text)>;

// Walks the tree of each start in turn, one line per call: a visit already shown gets
// `[see N]` (N its line, counted from 1 over the whole output, with `headingLines` more
// lines in front of each start's line), unless `full`; a call into a visit on the current
// path gets `(recursive)`. Keeps its own stack: any depth is walked. Stops once `out` has
// failed: nothing more would arrive.
void walkTrees(const CallGraph& graph, bool full, std::uint32_t headingLines,
               const OutputStream& out, const TreeLine& line);

// The item text of an edge's target as the tree shows it: `MENU.PRG`, `ADDREC (PROC)`,
// `LIB.PRG (PROC)`, `X.PRG (file not found)`, `DO (dynamic: &prog)`, appended to `text`.
void appendItemText(const CallGraph& graph, const Edge& edge, std::string* text);

}  // namespace kaltor
