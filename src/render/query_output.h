#pragma once

#include "graph/call_graph.h"
#include "options/analysis_options.h"
#include "platform/file_system.h"
#include "render/output_stream.h"

namespace kaltor {

// Whether the options ask any question (--callers, --xref, --unused, --dynamic, --summary).
bool asksQuestion(const AnalysisOptions& options);

// The text answers, in the order callers, explain, xref, unused, dynamic, summary, one empty
// line between two of them; an answer with no line (no reference, no dynamic reference) is
// left out with its separator. The folders are listed only for --unused and --summary.
void writeAnswersText(const CallGraph& graph, const AnalysisOptions& options,
                      FileSystem& fileSystem, OutputStream& out);

// --format json: the graph, with the answers asked for as members (`scriptSafe` as writeJson).
void writeAnswersJson(const CallGraph& graph, const AnalysisOptions& options,
                      FileSystem& fileSystem, OutputStream& out, bool scriptSafe = false);

}  // namespace kaltor
