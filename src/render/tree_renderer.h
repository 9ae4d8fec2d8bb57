#pragma once

#include <vector>

#include "graph/call_graph.h"
#include "render/output_stream.h"
#include "render/tree_walk.h"

namespace kaltor {

// The tree of an analysis run: each item five columns further in than its caller, LF line
// ends, control bytes of names escaped.
void renderTree(const CallGraph& graph, const std::vector<TreeRoot>& roots, const TreeStyle& style,
                OutputStream& out);

// The plain tree of the starts, worded as the report words it.
void renderTree(const CallGraph& graph, bool full, OutputStream& out);

}  // namespace kaltor
