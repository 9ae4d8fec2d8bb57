/*
 * Chooses the renderer for the requested format. The report, tree, text answers, JSON and HTML go
 * straight to `out`; only the DOT graph is built in a string first. The tree format turns into
 * text answers as soon as the options ask a question.
 */
#include "render/render_output.h"

#include <string>

#include "render/dot_graph.h"
#include "render/escaped_text.h"
#include "render/graph_scope.h"
#include "render/html_page.h"
#include "render/query_output.h"
#include "render/report_renderer.h"
#include "render/tree_renderer.h"

namespace kaltor {

namespace {

// Counted lines and annotations are switched on for every tree of an analysis run; the user's
// options decide only about full subtrees, places and depth.
TreeStyle treeStyle(const AnalysisOptions& options) {
  TreeStyle style;
  style.full = options.full;
  style.counted = true;
  style.annotate = true;
  style.places = options.lines;
  style.depth = options.depth;
  return style;
}

}  // namespace

void renderOutput(const CallGraph& graph, const AnalysisOptions& options, FileSystem& fileSystem,
                  OutputStream& out) {
  std::string text;
  switch (options.format) {
    case OutputFormat::kReport:
      renderReport(graph, options.full, out);
      return;
    case OutputFormat::kTree:
      if (!asksQuestion(options)) {
        const std::vector<TreeRoot> roots =
            options.root ? namedRoots(graph, *options.root) : startRoots(graph);
        if (roots.empty()) {
          // As --callers says it of a name the graph does not hold.
          out.write(escaped(options.root.value_or("")).append(": not referenced\n"));
          return;
        }
        renderTree(graph, roots, treeStyle(options), out);
        return;
      }
      writeAnswersText(graph, options, fileSystem, out);
      return;
    case OutputFormat::kDot:
      // The one case that leaves the switch by `break`: it fills `text`, which is written below.
      // The other cases have written their output already and must return.
      writeDot(graph, dotScope(graph, options), text);
      break;
    case OutputFormat::kJson:
      writeAnswersJson(graph, options, fileSystem, out);
      return;
    case OutputFormat::kHtml:
      writeHtmlPage(graph, options, fileSystem, utcNow(), out);
      return;
  }
  out.write(text);
}

}  // namespace kaltor
