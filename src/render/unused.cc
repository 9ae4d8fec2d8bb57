/*
 * Finds the folder files and procedures that no start program gets to, and prints them. findUnused
 * gathers the result from the call graph and the folder listing, and writeUnused turns it into
 * text. The procedures are held as node ids, so both calls need the same graph with its nodes
 * unchanged in between.
 */
#include "render/unused.h"

#include <algorithm>

#include "render/escaped_text.h"
#include "render/graph_text.h"
#include "render/reached.h"

namespace kaltor {

UnusedAnswer findUnused(const CallGraph& graph, const FolderFiles& folders) {
  UnusedAnswer answer;
  answer.buildFile = graph.buildList.file;
  for (const FolderFile& file : folders.files) {
    if (file.reached) continue;
    answer.files.push_back(file.path);
    // Pushed together with the path, so that index i means the same file in both vectors;
    // writeFiles relies on this.
    answer.listed.push_back(file.listed);
  }
  answer.unreadable = folders.unreadable;
  const std::vector<bool> run = unitsRun(graph);
  for (NodeId id = 0; id < graph.nodes.size(); ++id) {
    if (graph.nodes[id].kind == NodeKind::kProcedure && !run[id]) answer.procedures.push_back(id);
  }
  // The ids were gathered in ascending order, and a stable sort keeps that order for procedures
  // with equal path and line.
  std::stable_sort(answer.procedures.begin(), answer.procedures.end(), [&](NodeId a, NodeId b) {
    const Node& x = graph.nodes[a];
    const Node& y = graph.nodes[b];
    // Two file numbers may still give the same path; the first lines then decide.
    if (x.file != y.file) {
      const int order = filePlace(graph, x.file).compare(filePlace(graph, y.file));
      if (order != 0) return order < 0;
    }
    return x.firstLine < y.firstLine;
  });
  for (const Edge& edge : graph.edges) {
    // The bound is tested before the node is read. References are counted, not targets: two edges
    // to one dynamic node add 2.
    if (edge.to < graph.nodes.size() && graph.nodes[edge.to].kind == NodeKind::kDynamic) {
      ++answer.dynamicReferences;
    }
  }
  return answer;
}

namespace {

// The unused files the build list names (`listed`) or does not, under `heading` where there
// are any.
void writeFiles(const UnusedAnswer& answer, bool listed, std::string_view heading,
                std::string& out) {
  bool first = true;
  for (std::size_t i = 0; i < answer.files.size(); ++i) {
    if (answer.listed[i] != listed) continue;
    // The heading waits for the first matching file, so an empty group prints nothing.
    if (first) {
      out.append(heading);
      first = false;
    }
    appendEscaped(out, answer.files[i]);
    out.push_back('\n');
  }
}

}  // namespace

void writeUnused(const CallGraph& graph, const UnusedAnswer& answer, std::string& out) {
  if (answer.buildFile.empty()) {
    for (const std::string& file : answer.files) {
      appendEscaped(out, file);
      out.push_back('\n');
    }
  } else {
    std::string heading("in the build list ");
    appendEscaped(heading, answer.buildFile);
    // append returns `heading` itself, which outlives the call, so the view passed on stays valid.
    writeFiles(answer, true, heading.append(", not reached:\n"), out);
    writeFiles(answer, false, "not in the build list:\n", out);
    if (!answer.procedures.empty()) out.append("procedures not run:\n");
  }
  for (const NodeId id : answer.procedures) {
    const Node& node = graph.nodes[id];
    appendEscaped(out, linePlace(graph, node.file, node.firstLine));
    out.append("  ");
    appendEscaped(out, nodeItemText(graph, node));
    out.push_back('\n');
  }
  // Unreadable folders don't hold this line back; they are named after it.
  if (answer.files.empty() && answer.procedures.empty()) {
    out.append("No unused file or procedure.\n");
  }
  for (const std::string& folder : answer.unreadable) {
    appendEscaped(out, folder);
    out.append(": folder could not be read\n");
  }
  if (answer.dynamicReferences > 0) {
    const bool one = answer.dynamicReferences == 1;
    out.append(std::to_string(answer.dynamicReferences))
        .append(one ? " dynamic reference" : " dynamic references")
        .append(": a file listed here may still be called through ")
        .append(one ? "it" : "them")
        .append(" (see --dynamic).\n");
  }
}

}  // namespace kaltor
