/*
 * Lists the graph's references, either all of them by target or just the dynamic ones by place.
 * xrefOrder and dynamicReferences choose and sort edge indices, and writeXref and writeDynamic
 * print a line for each index in the order given. The writers don't test the edges again, so their
 * lists must hold valid indices into the same graph.
 */
#include "render/xref.h"

#include <algorithm>

#include "render/escaped_text.h"
#include "render/graph_text.h"
#include "render/lookup_text.h"

namespace kaltor {

namespace {

// Node ids run from 0 to size - 1: with 5 nodes, an edge to node 5 is left out. The sorts can then
// look up nodes without a test of their own.
bool validEdge(const CallGraph& graph, const Edge& edge) {
  return edge.from < graph.nodes.size() && edge.to < graph.nodes.size();
}

// File path, then line, then edge order.
bool placeBefore(const CallGraph& graph, std::uint32_t a, std::uint32_t b) {
  const Edge& x = graph.edges[a];
  const Edge& y = graph.edges[b];
  if (x.file != y.file) {
    const int order = filePlace(graph, x.file).compare(filePlace(graph, y.file));
    if (order != 0) return order < 0;
  }
  if (x.line != y.line) return x.line < y.line;
  // The edge index settles what is left, so no two different edges compare equal and std::sort,
  // which isn't stable, still gives one fixed order.
  return a < b;
}

void appendPlace(const CallGraph& graph, const Edge& edge, std::string& out) {
  appendEscaped(out, linePlace(graph, edge.file, edge.line));
}

// A macro whose names its unit tells: ` -> MENU1, MENU2`.
void appendResolvedTo(const CallGraph& graph, const Edge& edge, std::string& out) {
  const std::vector<std::string>* names = macroNamesOf(graph, edge);
  // Without known names the line simply ends after the macro's expression.
  if (names == nullptr) return;
  for (std::size_t i = 0; i < names->size(); ++i) {
    appendEscaped(out.append(i == 0 ? " -> " : ", "), (*names)[i]);
  }
}

}  // namespace

// `edge.to` must be a valid node, as it is for the indices xrefOrder returns. The `?` is added
// before the event, so it stays attached to the kind word.
std::string xrefKindWord(const CallGraph& graph, const Edge& edge) {
  const NodeKind kind = graph.nodes[edge.to].kind;
  // A file included is shown by how it is used; one not found like any missing file.
  std::string word(edge.kind == EdgeKind::kInclude && kind != NodeKind::kMissing
                       ? edgeKindWord(edge.kind)
                       : nodeKindWord(kind));
  if (edge.unresolvedOnSomePaths) word.push_back('?');
  if (installsHandler(edge)) {
    word.append(" on ").append(handlerEventWord(edge.event));
  }
  return word;
}

std::vector<std::uint32_t> xrefOrder(const CallGraph& graph) {
  std::vector<std::uint32_t> order;
  order.reserve(graph.edges.size());
  for (std::uint32_t i = 0; i < graph.edges.size(); ++i) {
    if (validEdge(graph, graph.edges[i])) order.push_back(i);
  }
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const Node& x = graph.nodes[graph.edges[a].to];
    const Node& y = graph.nodes[graph.edges[b].to];
    // References to one node skip the name comparison and go straight to place order.
    if (graph.edges[a].to != graph.edges[b].to) {
      const std::string_view xName = nameOf(graph, x);
      const std::string_view yName = nameOf(graph, y);
      if (const int order = compareIgnoringCase(xName, yName); order != 0) return order < 0;
      // Names that differ only in case stand together, in byte order: `UTIL` comes before `Util`,
      // since `T` is 0x54 and `t` is 0x74.
      if (const int order = xName.compare(yName); order != 0) return order < 0;
      if (x.kind != y.kind) return x.kind < y.kind;
    }
    // Also reached by different nodes with the same name and kind, whose references are then mixed
    // by place.
    return placeBefore(graph, a, b);
  });
  return order;
}

void writeXref(const CallGraph& graph, const std::vector<std::uint32_t>& order, std::string& out) {
  for (const std::uint32_t index : order) {
    const Edge& edge = graph.edges[index];
    const Node& target = graph.nodes[edge.to];
    appendEscaped(out, nameOf(graph, target));
    out.append("  ").append(xrefKindWord(graph, edge)).append("  ");
    appendPlace(graph, edge, out);
    appendEscaped(out.append("  "), nameOf(graph, edge.from));
    if (const std::string* macro = macroTargetOf(graph, edge)) {
      appendEscaped(out.append("  from "), *macro);
    }
    if (const MissingLookup* lookup = lookupOfEdge(graph, edge)) {
      appendLookup(target, *lookup, out.append("  "));
    }
    out.push_back('\n');
  }
}

std::vector<std::uint32_t> dynamicReferences(const CallGraph& graph) {
  std::vector<std::uint32_t> found;
  for (std::uint32_t i = 0; i < graph.edges.size(); ++i) {
    const Edge& edge = graph.edges[i];
    // The target node's kind decides, not the edge's kind. validEdge has to come first, as it
    // guards the node lookup.
    if (validEdge(graph, edge) && graph.nodes[edge.to].kind == NodeKind::kDynamic) {
      found.push_back(i);
    }
  }
  std::sort(found.begin(), found.end(),
            [&](std::uint32_t a, std::uint32_t b) { return placeBefore(graph, a, b); });
  return found;
}

void writeDynamic(const CallGraph& graph, const std::vector<std::uint32_t>& edges,
                  std::string& out) {
  for (const std::uint32_t index : edges) {
    const Edge& edge = graph.edges[index];
    appendPlace(graph, edge, out);
    appendEscaped(out.append("  "), nameOf(graph, edge.from));
    out.append("  ").append(edgeStatement(edge)).append(" ");
    appendEscaped(out, nameOf(graph, edge.to));
    appendResolvedTo(graph, edge, out);
    out.push_back('\n');
  }
}

}  // namespace kaltor
