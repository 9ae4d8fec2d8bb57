#pragma once

#include "graph/call_graph.h"
#include "render/output_stream.h"

namespace kaltor {

// The trees in the report file's format, as the dialogue writes KALTOR.TXT: each start under
// the three heading lines, its items at the tree's columns, CR LF, then one end-of-file byte
// and zero bytes to a whole 128-byte record.
void renderReport(const CallGraph& graph, bool full, OutputStream& out);

}  // namespace kaltor
