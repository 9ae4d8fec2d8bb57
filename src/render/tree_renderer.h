#pragma once

#include "graph/call_graph.h"
#include "render/output_stream.h"

namespace kaltor {

// The tree of each start, one after the other: the start at column 1, its items five
// columns a level further in, one item a line, LF line ends, no wrap and no depth limit.
void renderTree(const CallGraph& graph, bool full, OutputStream& out);

}  // namespace kaltor
