/*
 * Writes the call graph and the answers as one JSON document. writeJsonGraph opens the root object
 * and leaves it open; writeJsonAnswers adds its members to that object, closes it and sends what
 * is still held. The two must therefore run in this order, once each, on the same JsonWriter.
 * Nodes are written in index order with the index as `id`, and edges refer to them by that number.
 */
#include "render/json_document.h"

#include <algorithm>
#include <vector>

#include "render/graph_text.h"
#include "render/json_answers.h"
#include "render/json_writer.h"

namespace kaltor {

namespace {

// Both ends 0 means that there is no range, written as null. If just one of them is 0, the object
// is still written with the numbers as they are.
void lines(JsonWriter& json, const char* name, std::uint32_t first, std::uint32_t last) {
  json.key(name);
  if (first == 0 && last == 0) {
    json.null();
    return;
  }
  json.beginObject();
  json.key("first");
  json.number(first);
  json.key("last");
  json.number(last);
  json.endObject();
}

// A procedure file's node: `main` its main body's lines, `lines` the whole file's, up to the
// last line of its last procedure (`fileEnd`, 0 for a file without procedures).
void node(JsonWriter& json, const CallGraph& graph, NodeId id, std::uint32_t fileEnd) {
  const Node& node = graph.nodes[id];
  json.beginObject();
  json.key("id");
  json.number(id);
  const TableProgram* table = tableProgramOf(graph, id);
  json.key("kind");
  // A table program's own kind word takes precedence over the word for the node's kind.
  json.text(table != nullptr ? tableProgramKindWord(*table) : nodeKindWord(node.kind));
  json.key("name");
  json.name(nameOf(graph, node));
  json.key("path");
  if (const auto path = pathOf(graph, node)) {
    json.name(*path);
  } else {
    json.null();
  }
  if (fileEnd == 0) {
    lines(json, "lines", node.firstLine, node.lastLine);
  } else {
    lines(json, "lines", 1, std::max(fileEnd, node.lastLine));
    lines(json, "main", node.firstLine, node.lastLine);
  }
  if (node.kind == NodeKind::kProcedure) {
    json.key("file");
    json.number(node.file);
  }
  if (table != nullptr) {
    json.key("source");
    json.name(table->table);
    if (!table->error.empty()) {
      json.key("sourceError");
      json.name(table->error);
    }
  }
  // These two kinds do not say what the reference was meant to reach, so the expected kind is
  // given beside them.
  if (node.kind == NodeKind::kMissing || node.kind == NodeKind::kDynamic) {
    json.key("expected");
    json.text(nodeKindWord(node.expected));
  }
  json.endObject();
}

// `procedureFiles` and `callerFiles` are arrays of arrays: each inner array is one possible list
// of files, and an empty inner array is kept as a possibility of its own. An empty closedAt is
// written as null, while an empty callerFiles leaves its member out.
void lookup(JsonWriter& json, const MissingLookup& lookup) {
  json.beginObject();
  json.key("paths");
  json.beginArray();
  for (const std::string& path : lookup.pathsTried) json.name(path);
  json.endArray();
  json.key("procedureFiles");
  json.beginArray();
  for (const auto& files : lookup.procedureFiles) {
    json.beginArray();
    for (const std::string& file : files) json.name(file);
    json.endArray();
  }
  json.endArray();
  json.key("closedAt");
  if (lookup.closedAt.empty()) {
    json.null();
  } else {
    json.name(lookup.closedAt);
  }
  if (!lookup.callerFiles.empty()) {
    json.key("callerFiles");
    json.beginArray();
    for (const auto& files : lookup.callerFiles) {
      json.beginArray();
      for (const std::string& file : files) json.name(file);
      json.endArray();
    }
    json.endArray();
  }
  json.endObject();
}

void edge(JsonWriter& json, const CallGraph& graph, const Edge& edge) {
  json.beginObject();
  json.key("from");
  json.number(edge.from);
  json.key("to");
  json.number(edge.to);
  json.key("kind");
  json.text(edgeKindWord(edge.kind));
  json.key("file");
  json.number(edge.file);
  json.key("line");
  json.number(edge.line);
  // edge.file is a node id, so it can be asked whether the referring file is a table program. If
  // it is, the place is also given as text beside the plain line number.
  if (tableProgramOf(graph, edge.file) != nullptr) {
    json.key("place");
    json.name(linePlace(graph, edge.file, edge.line));
  }
  if (installsHandler(edge)) {
    json.key("event");
    json.text(handlerEventWord(edge.event));
  }
  // Written only when true, so a reader must take its absence as false.
  if (edge.unresolvedOnSomePaths) {
    json.key("unresolved_on_some_paths");
    json.boolean(true);
  }
  if (const std::string* macro = macroTargetOf(graph, edge)) {
    json.key("fromMacro");
    json.name(*macro);
  }
  if (const std::vector<std::string>* names = macroNamesOf(graph, edge)) {
    json.key("resolvedTo");
    writeNamesJson(json, *names);
  }
  // An index past the end of graph.lookups means that the edge has no lookup; lookupOfEdge()
  // applies the same test.
  if (edge.lookup < graph.lookups.size()) {
    json.key("lookedFor");
    lookup(json, graph.lookups[edge.lookup]);
  }
  json.endObject();
}

}  // namespace

void writeJson(const CallGraph& graph, const JsonAnswers& answers, OutputStream& out,
               bool scriptSafe) {
  JsonWriter json(out, scriptSafe);
  writeJsonGraph(json, graph);
  writeJsonAnswers(json, graph, answers);
}

void writeJsonGraph(JsonWriter& json, const CallGraph& graph) {
  json.beginObject();
  json.key("format");
  json.text("kaltor-graph");
  json.key("version");
  json.number(kJsonVersion);
  // The default dialect is not written, so a document without this member is a "dbase" one.
  if (graph.dialect != "dbase") {
    json.key("dialect");
    json.beginObject();
    json.key("name");
    json.text(graph.dialect);
    json.key("evidence");
    json.name(graph.dialectEvidence);
    json.endObject();
  }
  if (graph.unbalancedUnits > 0) {
    json.key("unbalanced_units");
    json.number(graph.unbalancedUnits);
  }
  json.key("starts");
  json.beginArray();
  // Starts are visits, and the document names the unit visited. An index outside graph.visits is
  // skipped, so the array can be shorter than graph.starts.
  for (const VisitId start : graph.starts) {
    if (start < graph.visits.size()) json.number(graph.visits[start].unit);
  }
  json.endArray();
  std::vector<std::uint32_t> fileEnd(graph.nodes.size(), 0);
  for (const Node& node : graph.nodes) {
    if (node.kind == NodeKind::kProcedure && node.file < fileEnd.size()) {
      fileEnd[node.file] = std::max(fileEnd[node.file], node.lastLine);
    }
  }
  json.key("nodes");
  json.beginArray();
  // A failed output ends the loop early, but the array is still closed so that the writer's
  // nesting stays balanced for the calls that follow.
  for (std::size_t id = 0; id < graph.nodes.size() && !json.failed(); ++id) {
    node(json, graph, static_cast<NodeId>(id), fileEnd[id]);
  }
  json.endArray();
  json.key("edges");
  json.beginArray();
  for (std::size_t i = 0; i < graph.edges.size() && !json.failed(); ++i) {
    edge(json, graph, graph.edges[i]);
  }
  json.endArray();
}

// A null pointer means that the question was not asked, and its member is left out. The last lines
// run even when no answer is given, because they complete the document.
void writeJsonAnswers(JsonWriter& json, const CallGraph& graph, const JsonAnswers& answers) {
  if (answers.callers) {
    json.key("callers");
    writeCallersJson(json, *answers.callers);
  }
  if (answers.xref) {
    json.key("xref");
    writeXrefJson(json, graph, *answers.xref);
  }
  if (answers.unused) {
    json.key("unused");
    writeUnusedJson(json, *answers.unused);
  }
  if (answers.dynamic) {
    json.key("dynamic");
    writeDynamicJson(json, graph, *answers.dynamic);
  }
  if (answers.summary) {
    json.key("summary");
    writeSummaryJson(json, *answers.summary);
  }
  // Closes the root object opened by writeJsonGraph. The line end must come before finish(), since
  // raw() only adds to the held text and the writer sends nothing when it is destroyed.
  json.endObject();
  json.raw("\n");
  json.finish();
}

}  // namespace kaltor
