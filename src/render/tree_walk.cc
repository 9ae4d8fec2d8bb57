#include "render/tree_walk.h"

#include <string>
#include <vector>

#include "render/graph_text.h"

namespace kaltor {

std::string itemText(const CallGraph& graph, const Edge& edge) {
  const Node& node = graph.nodes[edge.to];
  std::string text;
  switch (node.kind) {
    case NodeKind::kDynamic:
      text.append(edgeStatement(edge.kind)).append(" (dynamic: ").append(node.name).append(")");
      return text;
    case NodeKind::kProcedure:
      return node.name + " (PROC)";
    case NodeKind::kMissing:
      text = node.name;
      if (edge.kind == EdgeKind::kSetProcedure) text += " (PROC)";
      text +=
          node.expected == NodeKind::kProcedure ? " (procedure not found)" : " (file not found)";
      return text;
    default:
      text = node.name;
      if (edge.kind == EdgeKind::kSetProcedure) text += " (PROC)";
      return text;
  }
}

void walkTrees(const CallGraph& graph, bool full, std::uint32_t headingLines,
               const TreeLine& line) {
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

  for (std::size_t s = 0; s < graph.starts.size(); ++s) {
    const VisitId start = graph.starts[s];
    lines += headingLines + 1;
    line(0, graph.startPaths[s]);
    if (shownAt[start] == 0) shownAt[start] = lines;
    onPath[start] = true;
    stack.push_back(Pending{start, 0, 1});
    while (!stack.empty()) {
      Pending& top = stack.back();
      const Visit& visit = graph.visits[top.visit];
      if (top.nextStep == visit.steps.size()) {
        onPath[top.visit] = false;
        stack.pop_back();
        continue;
      }
      const Visit::Step& step = visit.steps[top.nextStep++];
      const int level = top.level;
      text = itemText(graph, graph.edges[step.edge]);
      ++lines;
      if (step.target == kNoVisit) {
        line(level, text);
      } else if (onPath[step.target]) {
        line(level, text + " (recursive)");
      } else if (!full && shownAt[step.target] != 0) {
        line(level, text + " [see " + std::to_string(shownAt[step.target]) + "]");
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
