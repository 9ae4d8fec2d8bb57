#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "graph/call_graph.h"

namespace kaltor {

// --format dot: the graph as a Graphviz digraph. Programs are boxes, procedures ellipses,
// forms, labels and formats notes; a file that holds procedures is a cluster with them;
// missing nodes are red, dynamic ones dashed, as are the arrows to them. One arrow per
// calling unit and target. Nodes in node order (clusters after the rest), then arrows in
// edge order, so the same graph always gives the same text.
// Only the nodes `kept` names (indexed by NodeId) are drawn, and the arrows between them.
void writeDot(const CallGraph& graph, const std::vector<bool>& kept, std::string& out);
void writeDot(const CallGraph& graph, std::string& out);

// `text` as a DOT quoted string: quotes, `"` and `\` escaped, names as UTF-8.
std::string dotQuoted(std::string_view text);

}  // namespace kaltor
