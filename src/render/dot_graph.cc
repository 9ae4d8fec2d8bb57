/*
 * Writes the graph as DOT text: nodes outside any cluster, then the clusters, then the arrows.
 * Kept procedures are first grouped under their file's node, and that grouping decides whether a
 * node is written at the top level or inside a cluster. Arrows name their ends by an id built from
 * the node's index, so nodes that share a label stay distinct.
 */
#include "render/dot_graph.h"

#include <unordered_set>
#include <vector>

#include "render/graph_text.h"
#include "render/utf8_name.h"

namespace kaltor {

namespace {

std::string nodeId(NodeId id) {
  return "\"n" + std::to_string(id) + "\"";
}

std::string_view shapeOf(NodeKind kind) {
  switch (kind) {
    case NodeKind::kProgram:
      return "box";
    case NodeKind::kProcedure:
      return "ellipse";
    default:
      return "note";
  }
}

void writeNode(const CallGraph& graph, NodeId id, std::string_view indent, std::string& out) {
  const Node& node = graph.nodes[id];
  const bool unresolved = node.kind == NodeKind::kMissing || node.kind == NodeKind::kDynamic;
  const TableProgram* table = tableProgramOf(graph, id);
  std::string label(nameOf(graph, node));
  // A screen's or menu's program read from its table: a box with rounded corners. A report
  // or label is named by its table already.
  const bool report = table != nullptr && node.kind != NodeKind::kProgram;
  if (report && !table->error.empty()) {
    label.append(" (bad table)");
  } else if (table != nullptr && !report) {
    // A table T without an error adds (from T) to the label, one with an error (from T: bad
    // table).
    label.append(" (from ")
        .append(table->table)
        .append(table->error.empty() ? ")" : ": bad table)");
  }
  out.append(indent).append(nodeId(id)).append(" [label=").append(dotQuoted(label));
  // A missing or dynamic node takes the shape of the kind its reference expected, so a missing
  // program is still a box.
  out.append(", shape=").append(shapeOf(unresolved ? node.expected : node.kind));
  if (table != nullptr && !report) out.append(", style=rounded");
  if (node.kind == NodeKind::kMissing) out.append(", color=red, fontcolor=red");
  if (node.kind == NodeKind::kDynamic) out.append(", style=dashed");
  out.append("];\n");
}

}  // namespace

std::string dotQuoted(std::string_view text) {
  std::string quoted = "\"";
  // The name is converted first and escaped after, so the backslashes added here are not converted
  // again. A\B becomes "A\\B".
  for (const char c : utf8Name(text, true)) {
    if (c == '"' || c == '\\') quoted.push_back('\\');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

void writeDot(const CallGraph& graph, std::string& out) {
  writeDot(graph, std::vector<bool>(graph.nodes.size(), true), out);
}

// The vector is indexed by node id without a check, so it needs an entry for each node of the
// graph.
void writeDot(const CallGraph& graph, const std::vector<bool>& kept, std::string& out) {
  const std::size_t count = graph.nodes.size();
  std::vector<std::vector<NodeId>> procedures(count);  // by the program node of their file
  for (NodeId id = 0; id < count; ++id) {
    const Node& node = graph.nodes[id];
    if (kept[id] && node.kind == NodeKind::kProcedure && node.file < count) {
      procedures[node.file].push_back(id);
    }
  }
  out.append("digraph kaltor {\n");
  for (NodeId id = 0; id < count; ++id) {
    if (!kept[id]) continue;
    const Node& node = graph.nodes[id];
    // A procedure belongs to a cluster when its file id is in range, another node when at least
    // one kept procedure names it as its file. The rest are written here at the top level.
    const bool clustered =
        node.kind == NodeKind::kProcedure ? node.file < count : !procedures[id].empty();
    if (!clustered) writeNode(graph, id, "  ", out);
  }
  std::size_t cluster = 0;
  for (NodeId file = 0; file < count; ++file) {
    if (procedures[file].empty()) continue;
    // Graphviz draws a subgraph as a box when its name begins with cluster; the number keeps the
    // names apart.
    out.append("  subgraph cluster_").append(std::to_string(cluster++)).append(" {\n");
    out.append("    label=").append(dotQuoted(nameOf(graph, file))).append(";\n");
    // A file that is not kept still labels the cluster of its kept procedures, but gets no node.
    if (kept[file]) writeNode(graph, file, "    ", out);
    for (const NodeId procedure : procedures[file]) writeNode(graph, procedure, "    ", out);
    out.append("  }\n");
  }
  std::unordered_set<std::uint64_t> drawn;
  for (const Edge& edge : graph.edges) {
    if (edge.from >= count || edge.to >= count || !kept[edge.from] || !kept[edge.to]) continue;
    // The first edge of a pair settles the arrow's attributes; later ones are dropped even if
    // their kind or macro differs.
    if (!drawn.insert((std::uint64_t{edge.from} << 32) | edge.to).second) continue;
    out.append("  ").append(nodeId(edge.from)).append(" -> ").append(nodeId(edge.to));
    const NodeKind kind = graph.nodes[edge.to].kind;
    std::string attributes;
    if (kind == NodeKind::kMissing) attributes = "color=red";
    if (kind == NodeKind::kDynamic) attributes = "style=dashed";
    if (edge.kind == EdgeKind::kInclude) {
      // Joins with what the target's kind set, so an include of a missing file gets both the red
      // colour and a label.
      if (!attributes.empty()) attributes.append(", ");
      attributes.append("label=\"").append(edgeKindWord(edge.kind)).append("\"");
    }
    if (const std::string* macro = macroTargetOf(graph, edge)) {  // labelled with its macro
      if (!attributes.empty()) attributes.append(", ");
      attributes.append("label=").append(dotQuoted(*macro));
    }
    if (!attributes.empty()) out.append(" [").append(attributes).append("]");
    out.append(";\n");
  }
  out.append("}\n");
}

}  // namespace kaltor
