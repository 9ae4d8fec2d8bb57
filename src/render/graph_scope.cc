/*
 * Picks the part of a graph that a rendering shows, reading the graph without changing it. A name
 * becomes tree roots through a scan of the visits followed by one of the nodes. The drawn set
 * grows breadth first along the edges, a distance at a time.
 */
#include "render/graph_scope.h"

#include "render/callers.h"
#include "render/graph_text.h"

namespace kaltor {

std::vector<TreeRoot> namedRoots(const CallGraph& graph, std::string_view name) {
  std::vector<VisitId> firstVisit(graph.nodes.size(), kNoVisit);
  // Runs backwards so that the lowest visit is written last and stays: a unit visited at 2 and 5
  // ends with 2. A unit without a visit keeps kNoVisit.
  for (VisitId visit = graph.visits.size(); visit-- > 0;) {
    const NodeId unit = graph.visits[visit].unit;
    if (unit < firstVisit.size()) firstVisit[unit] = visit;
  }
  std::vector<TreeRoot> roots;
  for (NodeId id = 0; id < graph.nodes.size(); ++id) {
    if (matchesName(graph, graph.nodes[id], name)) {
      roots.push_back(TreeRoot{firstVisit[id], nodeItemText(graph, graph.nodes[id])});
    }
  }
  return roots;
}

std::vector<bool> dotScope(const CallGraph& graph, const AnalysisOptions& options) {
  const std::size_t count = graph.nodes.size();
  std::vector<std::vector<NodeId>> targets(count);
  for (const Edge& edge : graph.edges) {
    if (edge.from < count && edge.to < count) targets[edge.from].push_back(edge.to);
  }
  std::vector<bool> kept(count, false);
  std::vector<NodeId> level;  // the nodes first reached at the current distance
  // Marks a node before queueing it, so cycles end and each node is expanded once, at its shortest
  // distance.
  auto keep = [&](NodeId id, std::vector<NodeId>& into) {
    if (id < count && !kept[id]) {
      kept[id] = true;
      into.push_back(id);
    }
  };
  if (options.root) {
    for (NodeId id = 0; id < count; ++id) {
      if (matchesName(graph, graph.nodes[id], *options.root)) keep(id, level);
    }
  } else {
    for (const VisitId start : graph.starts) {
      if (start < graph.visits.size()) keep(graph.visits[start].unit, level);
    }
  }
  for (std::uint32_t distance = 0; !level.empty(); ++distance) {
    // Depth 0 means no limit. With depth 1 the starting nodes are expanded, then the loop stops at
    // distance 1.
    if (options.depth > 0 && distance == options.depth) break;
    std::vector<NodeId> next;
    for (const NodeId id : level) {
      for (const NodeId to : targets[id]) keep(to, next);
    }
    level = std::move(next);
  }
  if (options.allNodes) {
    // Every procedure of a file drawn, or of a file whose cluster a procedure draws.
    std::vector<bool> fileDrawn(kept);
    // Marks go to fileDrawn rather than kept, so a file's own node is not drawn merely because its
    // procedure is. A separate second pass lets a later procedure bring in siblings with lower
    // ids.
    for (NodeId id = 0; id < count; ++id) {
      const Node& node = graph.nodes[id];
      if (kept[id] && node.kind == NodeKind::kProcedure && node.file < count) {
        fileDrawn[node.file] = true;
      }
    }
    for (NodeId id = 0; id < count; ++id) {
      const Node& node = graph.nodes[id];
      if (node.kind == NodeKind::kProcedure && node.file < count && fileDrawn[node.file]) {
        kept[id] = true;
      }
    }
  }
  return kept;
}

}  // namespace kaltor
