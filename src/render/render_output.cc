#include "render/render_output.h"

#include <string>

#include "render/dot_graph.h"
#include "render/html_page.h"
#include "render/query_output.h"
#include "render/report_renderer.h"
#include "render/tree_renderer.h"

namespace kaltor {

void renderOutput(const CallGraph& graph, const AnalysisOptions& options, FileSystem& fileSystem,
                  OutputStream& out) {
  std::string text;
  switch (options.format) {
    case OutputFormat::kReport:
      renderReport(graph, options.full, out);
      return;
    case OutputFormat::kTree:
      if (!asksQuestion(options)) {
        renderTree(graph, options.full, out);
        return;
      }
      writeAnswersText(graph, options, fileSystem, text);
      break;
    case OutputFormat::kDot:
      writeDot(graph, text);
      break;
    case OutputFormat::kJson:
      writeAnswersJson(graph, options, fileSystem, text);
      break;
    case OutputFormat::kHtml:
      writeHtmlPage(graph, options, fileSystem, utcNow(), text);
      break;
  }
  out.write(text);
}

}  // namespace kaltor
