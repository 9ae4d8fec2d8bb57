/*
 * Puts into words why a reference found nothing, for one edge, for all edges to a node, or for a
 * name. writeExplain() walks the edges in xref order, gets each one's lookup through
 * lookupOfEdge() and lets appendLookup() phrase it. All output is appended to the caller's string.
 */
#include "render/lookup_text.h"

#include <algorithm>
#include <vector>

#include "render/callers.h"
#include "render/escaped_text.h"
#include "render/graph_text.h"
#include "render/tree_walk.h"
#include "render/xref.h"

namespace kaltor {

namespace {

// A linear search that keeps the order in which items were first met.
template <typename Item>
void addOnce(std::vector<Item>& list, const Item& item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// closedAt matters only for an empty list, where it explains the `none`; with files in the list it
// is ignored.
void appendFileList(const std::vector<std::string>& files, const std::string& closedAt,
                    std::string& out) {
  if (files.empty()) {
    out.append("none");
    if (!closedAt.empty()) appendEscaped(out.append(": closed at "), closedAt);
    return;
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i > 0) out.append(", ");
    appendEscaped(out, files[i]);
  }
}

}  // namespace

void appendLookup(const Node& target, const MissingLookup& lookup, std::string& out) {
  const bool procedure = target.expected == NodeKind::kProcedure;
  out.append(procedure ? "looked for in " : "looked for ");
  for (std::size_t i = 0; i < lookup.pathsTried.size(); ++i) {
    if (i > 0) out.append(", ");
    appendEscaped(out, lookup.pathsTried[i]);
  }
  if (!procedure) out.append(" (also by its DOS name)");
  if (!lookup.procedureFiles.empty()) {
    // Each inner list is one possibility. The lists [a.prg, b.prg] and [] come out as `a.prg,
    // b.prg or none`.
    out.append("; procedure files: ");
    for (std::size_t i = 0; i < lookup.procedureFiles.size(); ++i) {
      if (i > 0) out.append(" or ");
      appendFileList(lookup.procedureFiles[i], lookup.closedAt, out);
    }
  }
  if (lookup.callerFiles.empty()) return;
  out.append("; callers' files: ");
  for (std::size_t i = 0; i < lookup.callerFiles.size(); ++i) {
    if (i > 0) out.append(" or ");
    // closedAt belongs to the procedure files, so an empty one is passed and an empty list here
    // reads plain `none`.
    appendFileList(lookup.callerFiles[i], {}, out);
  }
}

// The pointer refers into graph.lookups and holds only as long as that vector is left unchanged.
const MissingLookup* lookupOfEdge(const CallGraph& graph, const Edge& edge) {
  return edge.lookup < graph.lookups.size() ? &graph.lookups[edge.lookup] : nullptr;
}

// Scans every edge of the graph on each call. The result comes into being with the first lookup
// found, so a node whose edges have none yields no value instead of an empty lookup. Paths and
// lists are merged without repeats, but only the first closedAt that is not empty is kept.
std::optional<MissingLookup> lookupOfNode(const CallGraph& graph, NodeId node) {
  std::optional<MissingLookup> found;
  for (const Edge& edge : graph.edges) {
    const MissingLookup* lookup = edge.to == node ? lookupOfEdge(graph, edge) : nullptr;
    if (lookup == nullptr) continue;
    MissingLookup& merged = found ? *found : found.emplace();
    for (const std::string& path : lookup->pathsTried) addOnce(merged.pathsTried, path);
    for (const auto& files : lookup->procedureFiles) addOnce(merged.procedureFiles, files);
    for (const auto& files : lookup->callerFiles) addOnce(merged.callerFiles, files);
    if (merged.closedAt.empty()) merged.closedAt = lookup->closedAt;
  }
  return found;
}

void writeExplain(const CallGraph& graph, std::string_view name, std::string& out) {
  bool named = false;
  std::size_t written = 0;
  for (const std::uint32_t index : xrefOrder(graph)) {
    const Edge& edge = graph.edges[index];
    const Node& target = graph.nodes[edge.to];
    if (!matchesName(graph, target, name)) continue;
    // Set before the test for missing nodes, so that the end can tell a name that was referenced
    // and found from one that no edge refers to.
    named = true;
    if (target.kind != NodeKind::kMissing) continue;
    appendEscaped(out, linePlace(graph, edge.file, edge.line));
    out.append(": ");
    // Collected in a string of its own, so that escaping covers the whole item text before it
    // joins the output.
    std::string item;
    appendItemText(graph, edge, false, &item);
    appendEscaped(out, item);
    out.append(": ");
    if (const MissingLookup* lookup = lookupOfEdge(graph, edge)) {
      appendLookup(target, *lookup, out);
    } else {
      out.append("nothing known of the lookup");
    }
    out.push_back('\n');
    ++written;
  }
  // The closing message appears only if no line was written. One missing target among several
  // matches is enough to suppress it.
  if (written > 0) return;
  appendEscaped(out, name);
  out.append(named ? ": not missing\n" : ": not referenced\n");
}

}  // namespace kaltor
