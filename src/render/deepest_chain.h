#pragma once

#include <vector>

#include "graph/call_graph.h"

namespace kaltor {

// The longest chain of calls from a start program, counted in units (the start is 1), over
// the visits with the calls the tree marks (recursive) cut: the walk goes from the starts in
// order and each unit's calls in source order. One chain of that depth, the first found,
// as the units it runs. Walked with a stack of its own, so any depth fits.
std::vector<NodeId> deepestChain(const CallGraph& graph);

}  // namespace kaltor
