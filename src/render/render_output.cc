#include "render/render_output.h"

#include "render/report_renderer.h"
#include "render/tree_renderer.h"

namespace kaltor {

void renderOutput(const CallGraph& graph, const AnalysisOptions& options, OutputStream& out) {
  switch (options.format) {
    case OutputFormat::kReport:
      renderReport(graph, options.full, out);
      return;
    case OutputFormat::kTree:
    case OutputFormat::kDot:
    case OutputFormat::kJson:
      renderTree(graph, options.full, out);
      return;
  }
}

}  // namespace kaltor
