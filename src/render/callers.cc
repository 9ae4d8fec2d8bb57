/*
 * Answers which units lead to a named one by turning the call edges around and walking upwards
 * from each node that bears the name. Callers are gathered per node first; a depth-first walk then
 * produces flat rows that carry their depth and, where the walk stops short, a back-reference or a
 * recursion mark. A node's callers are expanded once in the whole answer, so a shared caller costs
 * one more row, not a repeated subtree. The writers need the same graph, as rows hold only node
 * ids.
 */
#include "render/callers.h"

#include <unordered_set>

#include "render/escaped_text.h"
#include "render/graph_text.h"
#include "render/lookup_text.h"

namespace kaltor {

namespace {

// For every node, the distinct units that reference it, in the order of their first edge.
std::vector<std::vector<NodeId>> callersByNode(const CallGraph& graph) {
  std::vector<std::vector<NodeId>> callers(graph.nodes.size());
  std::unordered_set<std::uint64_t> seen;
  auto add = [&](NodeId to, NodeId from) {
    // The target takes the high half of the key and the caller the low half, so a second edge
    // between the same pair is dropped. The range check also covers a node whose file id lies
    // outside the graph.
    if (to < callers.size() && seen.insert((std::uint64_t{to} << 32) | from).second) {
      callers[to].push_back(from);
    }
  };
  for (const Edge& edge : graph.edges) {
    if (edge.to >= callers.size() || edge.from >= graph.nodes.size()) continue;
    add(edge.to, edge.from);
    // `DO name IN file` names the file too.
    if (edge.kind == EdgeKind::kCallIn) add(graph.nodes[edge.to].file, edge.from);
  }
  return callers;
}

// A dot counts only when no separator follows it: MENU.PRG has an extension, A.B\MENU has none.
bool hasExtension(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  return dot != std::string_view::npos && name.find_first_of("/\\", dot) == std::string_view::npos;
}

}  // namespace

bool matchesName(const CallGraph& graph, const Node& node, std::string_view name) {
  if (node.kind == NodeKind::kDynamic || name.empty()) return false;
  const std::string_view own = nameOf(graph, node);
  if (equalsIgnoringCase(own, name)) return true;
  // A file's name without its extension: `MENU` finds MENU.PRG, `STOCK` finds STOCK.FRM.
  if (node.kind == NodeKind::kProcedure || hasExtension(name)) return false;
  const std::size_t dot = own.find_last_of('.');
  // For MENU against MENU.PRG the last dot is at 4, the length of the name asked for, so the first
  // 4 characters are compared.
  return dot == name.size() && hasExtension(own) && equalsIgnoringCase(own.substr(0, dot), name);
}

CallersAnswer findCallers(const CallGraph& graph, std::string_view name) {
  CallersAnswer answer;
  answer.name = std::string(name);
  const auto callers = callersByNode(graph);
  std::vector<std::uint32_t> listedAt(graph.nodes.size(), kNoRow);
  std::vector<bool> onPath(graph.nodes.size(), false);
  struct Frame {
    NodeId node;
    std::size_t next;
  };
  std::vector<Frame> path;  // explicit, so a long chain costs heap, not stack
  auto enter = [&](NodeId node) {
    if (callers[node].empty()) return;
    // Refers to the row pushed last, so a node's row must be added before it is entered. A node
    // without callers is not recorded and simply repeats as a plain row.
    listedAt[node] = static_cast<std::uint32_t>(answer.rows.size() - 1);
    onPath[node] = true;
    path.push_back({node, 0});
  };
  for (NodeId root = 0; root < graph.nodes.size(); ++root) {
    if (!matchesName(graph, graph.nodes[root], name)) continue;
    // A root already expanded in an earlier tree gets a row that points there and no subtree.
    answer.rows.push_back({root, 0, listedAt[root], false});
    if (listedAt[root] == kNoRow) enter(root);
    while (!path.empty()) {
      Frame& frame = path.back();
      const auto& list = callers[frame.node];
      if (frame.next == list.size()) {
        onPath[frame.node] = false;
        path.pop_back();
        continue;
      }
      const NodeId caller = list[frame.next++];
      const auto depth = static_cast<std::uint32_t>(path.size());
      // Tested before listedAt, because a node on the path has a listed row too and would
      // otherwise be shown as a back-reference instead of recursion.
      if (onPath[caller]) {
        answer.rows.push_back({caller, depth, kNoRow, true});
      } else if (listedAt[caller] != kNoRow) {
        answer.rows.push_back({caller, depth, listedAt[caller], false});
      } else {
        answer.rows.push_back({caller, depth, kNoRow, false});
        enter(caller);
      }
    }
  }
  return answer;
}

void writeCallers(const CallGraph& graph, const CallersAnswer& answer,
                  const std::function<void(std::string_view line)>& line) {
  std::string text;
  if (answer.rows.empty()) {
    appendEscaped(text, answer.name);
    line(text.append(": not referenced\n"));
    return;
  }
  for (const CallerRow& row : answer.rows) {
    const Node& node = graph.nodes[row.node];
    // The buffer is reused for each row, so a callback that keeps a line must copy it.
    text.assign(std::size_t{row.depth} * 5, ' ');
    appendEscaped(text, nodeItemText(graph, node));
    // The reverse tree has no calling file around a row: a procedure always names its own,
    // so that procedures of one name in several files are told apart.
    if (node.kind == NodeKind::kProcedure && node.file < graph.nodes.size()) {
      appendEscaped(text.append(" in "), nameOf(graph, node.file));
    }
    if (row.recursive) {
      text.append(" (recursive)");
    } else if (row.see != kNoRow) {
      // Rows count from 0 and printed lines from 1: row 4 is shown as [see 5].
      text.append(" [see ").append(std::to_string(row.see + 1)).append("]");
    }
    if (row.depth == 0 && node.kind == NodeKind::kMissing) {
      if (const auto lookup = lookupOfNode(graph, row.node)) {
        appendLookup(node, *lookup, text.append("  "));
      }
    }
    text.push_back('\n');
    line(text);
  }
}

void writeCallers(const CallGraph& graph, const CallersAnswer& answer, std::string& out) {
  writeCallers(graph, answer, [&out](std::string_view line) { out.append(line); });
}

}  // namespace kaltor
