#pragma once

#include <string>
#include <string_view>

#include "options/analysis_options.h"
#include "graph/call_graph.h"
#include "platform/file_system.h"
#include "render/output_stream.h"

namespace kaltor {

// --format html: one self-contained page that browses the graph. It embeds the document
// --format json prints with --unused, --dynamic and --summary, beside the tree's walk, the
// tree's item texts and the source lines around each reference (read again through
// `fileSystem`); its own CSS and script, allowed by their hashes, are all it runs or loads.
// `madeAt` is shown as the time it was made.
void writeHtmlPage(const CallGraph& graph, const AnalysisOptions& options, FileSystem& fileSystem,
                   std::string_view madeAt, OutputStream& out);

// The time now in UTC as `2026-12-25 11:42 UTC`.
std::string utcNow();

}  // namespace kaltor
