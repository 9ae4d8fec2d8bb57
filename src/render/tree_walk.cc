#include "render/tree_walk.h"

#include <charconv>
#include <string>
#include <vector>

#include "render/graph_text.h"

namespace kaltor {

void appendItemText(const CallGraph& graph, const Edge& edge, std::string* text) {
  const Node& node = graph.nodes[edge.to];
  const std::string& name = edge.spelling.empty() ? node.name : edge.spelling;
  switch (node.kind) {
    case NodeKind::kDynamic:
      text->append(edgeStatement(edge.kind)).append(" (dynamic: ").append(node.name).append(")");
      return;
    case NodeKind::kProcedure:
      text->append(name).append(" (PROC)");
      return;
    case NodeKind::kMissing:
      text->append(name);
      if (edge.kind == EdgeKind::kSetProcedure) text->append(" (PROC)");
      text->append(node.expected == NodeKind::kProcedure ? " (procedure not found)"
                                                         : " (file not found)");
      return;
    default:
      text->append(name);
      if (edge.kind == EdgeKind::kSetProcedure) text->append(" (PROC)");
      return;
  }
}

void walkTrees(const CallGraph& graph, bool full, std::uint32_t headingLines,
               const OutputStream& out, const TreeLine& line) {
  struct Pending {
    VisitId visit;
    std::size_t nextStep;
    int level;
  };
  std::vector<std::uint32_t> shownAt(graph.visits.size(), 0);  // 0: not shown yet
  std::vector<bool> onPath(graph.visits.size(), false);
  std::vector<Pending> stack;
  std::uint32_t lines = 0;
  std::string text;

  for (std::size_t s = 0; s < graph.starts.size() && !out.failed(); ++s) {
    const VisitId start = graph.starts[s];
    lines += headingLines + 1;
    line(0, graph.startPaths[s]);
    if (shownAt[start] == 0) shownAt[start] = lines;
    onPath[start] = true;
    stack.push_back(Pending{start, 0, 1});
    while (!stack.empty() && !out.failed()) {
      Pending& top = stack.back();
      const Visit& visit = graph.visits[top.visit];
      if (top.nextStep == visit.steps.size()) {
        onPath[top.visit] = false;
        stack.pop_back();
        continue;
      }
      const Visit::Step& step = visit.steps[top.nextStep++];
      const int level = top.level;
      text.clear();
      appendItemText(graph, graph.edges[step.edge], &text);
      ++lines;
      if (step.target == kNoVisit) {
        line(level, text);
      } else if (onPath[step.target]) {
        line(level, text.append(" (recursive)"));
      } else if (!full && shownAt[step.target] != 0) {
        char number[16];
        const auto written = std::to_chars(number, number + sizeof number, shownAt[step.target]);
        line(level, text.append(" [see ").append(number, written.ptr).append("]"));
      } else {
        line(level, text);
        if (shownAt[step.target] == 0) shownAt[step.target] = lines;
        onPath[step.target] = true;
        stack.push_back(Pending{step.target, 0, level + 1});
      }
    }
  }
}

}  // namespace kaltor
