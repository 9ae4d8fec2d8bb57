#include "render/json_document.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "render/graph_text.h"
#include "render/json_answers.h"
#include "render/utf8_name.h"

namespace kaltor {

namespace {

using Json = nlohmann::ordered_json;

// Members are appended in order without a lookup (their names are unique), into room made
// at once: the document of a large graph is built with few allocations.
Json objectOf(std::size_t members) {
  Json object(Json::value_t::object);
  object.get_ref<Json::object_t&>().reserve(members);
  return object;
}

void add(Json& object, const char* name, Json value) {
  object.get_ref<Json::object_t&>().emplace_back(name, std::move(value));
}

Json linesJson(std::uint32_t first, std::uint32_t last) {
  if (first == 0 && last == 0) return nullptr;
  Json lines = objectOf(2);
  add(lines, "first", first);
  add(lines, "last", last);
  return lines;
}

// A procedure file's node: `main` its main body's lines, `lines` the whole file's, up to the
// last line of its last procedure (`fileEnd`, 0 for a file without procedures).
Json nodeJson(const CallGraph& graph, NodeId id, std::uint32_t fileEnd) {
  const Node& node = graph.nodes[id];
  Json json = objectOf(8);
  add(json, "id", id);
  const TableProgram* table = tableProgramOf(graph, id);
  add(json, "kind", table != nullptr ? tableProgramKindWord(*table) : nodeKindWord(node.kind));
  add(json, "name", utf8Name(node.name, false));
  add(json, "path", node.path ? Json(utf8Name(*node.path, false)) : Json(nullptr));
  if (fileEnd == 0) {
    add(json, "lines", linesJson(node.firstLine, node.lastLine));
  } else {
    add(json, "lines", linesJson(1, std::max(fileEnd, node.lastLine)));
    add(json, "main", linesJson(node.firstLine, node.lastLine));
  }
  if (node.kind == NodeKind::kProcedure) add(json, "file", node.file);
  if (table != nullptr) {
    add(json, "source", utf8Name(table->table, false));
    if (!table->error.empty()) add(json, "sourceError", utf8Name(table->error, false));
  }
  if (node.kind == NodeKind::kMissing || node.kind == NodeKind::kDynamic) {
    add(json, "expected", nodeKindWord(node.expected));
  }
  return json;
}

Json lookupJson(const MissingLookup& lookup) {
  Json paths = Json::array();
  for (const std::string& path : lookup.pathsTried) paths.push_back(utf8Name(path, false));
  Json lists = Json::array();
  for (const auto& files : lookup.procedureFiles) {
    Json list = Json::array();
    for (const std::string& file : files) list.push_back(utf8Name(file, false));
    lists.push_back(std::move(list));
  }
  Json json = objectOf(4);
  add(json, "paths", std::move(paths));
  add(json, "procedureFiles", std::move(lists));
  add(json, "closedAt",
      lookup.closedAt.empty() ? Json(nullptr) : Json(utf8Name(lookup.closedAt, false)));
  if (!lookup.callerFiles.empty()) {
    Json callers = Json::array();
    for (const auto& files : lookup.callerFiles) {
      Json list = Json::array();
      for (const std::string& file : files) list.push_back(utf8Name(file, false));
      callers.push_back(std::move(list));
    }
    add(json, "callerFiles", std::move(callers));
  }
  return json;
}

Json edgeJson(const CallGraph& graph, const Edge& edge) {
  Json json = objectOf(8);
  add(json, "from", edge.from);
  add(json, "to", edge.to);
  add(json, "kind", edgeKindWord(edge.kind));
  add(json, "file", edge.file);
  add(json, "line", edge.line);
  if (tableProgramOf(graph, edge.file) != nullptr) {
    add(json, "place", utf8Name(linePlace(graph, edge.file, edge.line), false));
  }
  if (edge.kind == EdgeKind::kHandler && edge.event != HandlerEvent::kNone) {
    add(json, "event", handlerEventWord(edge.event));
  }
  if (edge.unresolvedOnSomePaths) add(json, "unresolved_on_some_paths", true);
  if (edge.lookup < graph.lookups.size())
    add(json, "lookedFor", lookupJson(graph.lookups[edge.lookup]));
  return json;
}

// Appends `value` as a dump with two-space indents shows it `depth` levels down in the
// document: every line after its first moved right by that many levels.
void appendAt(std::string& out, const Json& value, std::size_t depth) {
  const std::string text = value.dump(2, ' ', false, Json::error_handler_t::replace);
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    out.append(text, start, end + 1 - start).append(2 * depth, ' ');
    start = end + 1;
  }
  out.append(text, start);
}

// An array of many elements, each dumped on its own so that the whole graph is never held as
// one document.
template <typename Element>
void appendArray(std::string& out, std::size_t size, Element element) {
  if (size == 0) {
    out.append("[]");
    return;
  }
  out.append("[\n");
  for (std::size_t i = 0; i < size; ++i) {
    if (i > 0) out.append(",\n");
    out.append(4, ' ');
    appendAt(out, element(i), 2);
  }
  out.append("\n  ]");
}

}  // namespace

// The document is what one dump of it with two-space indents gives; its members are dumped
// one by one, and the nodes and edges one element at a time.
void writeJson(const CallGraph& graph, const JsonAnswers& answers, std::string& out) {
  bool first = true;
  auto member = [&out, &first](const char* name) {
    out.append(first ? "{\n  \"" : ",\n  \"").append(name).append("\": ");
    first = false;
  };
  Json starts = Json::array();
  for (const VisitId start : graph.starts) {
    if (start < graph.visits.size()) starts.push_back(graph.visits[start].unit);
  }
  member("format");
  out.append("\"kaltor-graph\"");
  member("version");
  out.append(std::to_string(kJsonVersion));
  if (graph.dialect != "dbase") {
    member("dialect");
    appendAt(out, Json{{"name", graph.dialect}, {"evidence", graph.dialectEvidence}}, 1);
  }
  if (graph.unbalancedUnits > 0) {
    member("unbalanced_units");
    out.append(std::to_string(graph.unbalancedUnits));
  }
  member("starts");
  appendAt(out, starts, 1);
  std::vector<std::uint32_t> fileEnd(graph.nodes.size(), 0);
  for (const Node& node : graph.nodes) {
    if (node.kind == NodeKind::kProcedure && node.file < fileEnd.size()) {
      fileEnd[node.file] = std::max(fileEnd[node.file], node.lastLine);
    }
  }
  member("nodes");
  appendArray(out, graph.nodes.size(), [&graph, &fileEnd](std::size_t id) {
    return nodeJson(graph, static_cast<NodeId>(id), fileEnd[id]);
  });
  member("edges");
  appendArray(out, graph.edges.size(),
              [&graph](std::size_t i) { return edgeJson(graph, graph.edges[i]); });
  const auto answer = [&](const char* name, const Json& value) {
    member(name);
    appendAt(out, value, 1);
  };
  if (answers.callers) answer("callers", callersJson(*answers.callers));
  if (answers.xref) answer("xref", xrefJson(graph, *answers.xref));
  if (answers.unused) answer("unused", unusedJson(*answers.unused));
  if (answers.dynamic) answer("dynamic", dynamicJson(graph, *answers.dynamic));
  if (answers.summary) answer("summary", summaryJson(*answers.summary));
  out.append("\n}\n");
}

}  // namespace kaltor
