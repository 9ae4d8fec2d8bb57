#pragma once

#include "options/analysis_options.h"
#include "graph/call_graph.h"
#include "platform/file_system.h"
#include "render/output_stream.h"

namespace kaltor {

// Writes what the options ask for of the graph to `out` (not yet finished). `fileSystem`
// lists the application's folders for --unused and --summary.
void renderOutput(const CallGraph& graph, const AnalysisOptions& options, FileSystem& fileSystem,
                  OutputStream& out);

}  // namespace kaltor
