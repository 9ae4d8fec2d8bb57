#pragma once

#include <vector>

#include "graph/call_graph.h"

namespace kaltor {

// Which visits the start programs run, directly or through calls (indexed by VisitId).
std::vector<bool> reachedVisits(const CallGraph& graph);

// Which units (indexed by NodeId) a reached visit runs.
std::vector<bool> unitsRun(const CallGraph& graph);

}  // namespace kaltor
