#pragma once

#include <string_view>
#include <vector>

#include "options/analysis_options.h"
#include "graph/call_graph.h"
#include "render/tree_walk.h"

namespace kaltor {

// --root NAME for the tree: every node of that name (as --callers finds it), from its first
// visit; a node that is never run (a missing name) is a root of one line. Empty when the
// graph has no such node.
std::vector<TreeRoot> namedRoots(const CallGraph& graph, std::string_view name);

// The nodes --format dot draws (indexed by NodeId): those the references reach from the
// start programs, or from the nodes --root names, within --depth references of them; with
// --all-nodes, also every procedure of a file drawn or clustered. A procedure drawn is in its
// file's cluster, which holds the file's own node only where that is drawn too.
std::vector<bool> dotScope(const CallGraph& graph, const AnalysisOptions& options);

}  // namespace kaltor
