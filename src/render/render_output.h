#pragma once

#include "cli/analysis_options.h"
#include "graph/call_graph.h"
#include "render/output_stream.h"

namespace kaltor {

// Writes what the options ask for of the graph to `out` (not yet finished).
void renderOutput(const CallGraph& graph, const AnalysisOptions& options, OutputStream& out);

}  // namespace kaltor
