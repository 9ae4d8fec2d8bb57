#include "render/json_document.h"

#include <nlohmann/json.hpp>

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

Json nodeJson(const CallGraph& graph, NodeId id) {
  const Node& node = graph.nodes[id];
  Json json = objectOf(7);
  add(json, "id", id);
  add(json, "kind", nodeKindWord(node.kind));
  add(json, "name", utf8Name(node.name, false));
  add(json, "path", node.path ? Json(utf8Name(*node.path, false)) : Json(nullptr));
  if (node.firstLine == 0 && node.lastLine == 0) {
    add(json, "lines", nullptr);
  } else {
    Json lines = objectOf(2);
    add(lines, "first", node.firstLine);
    add(lines, "last", node.lastLine);
    add(json, "lines", std::move(lines));
  }
  if (node.kind == NodeKind::kProcedure) add(json, "file", node.file);
  if (node.kind == NodeKind::kMissing || node.kind == NodeKind::kDynamic) {
    add(json, "expected", nodeKindWord(node.expected));
  }
  return json;
}

Json edgeJson(const Edge& edge) {
  Json json = objectOf(5);
  add(json, "from", edge.from);
  add(json, "to", edge.to);
  add(json, "kind", edgeKindWord(edge.kind));
  add(json, "file", edge.file);
  add(json, "line", edge.line);
  return json;
}

}  // namespace

void writeJson(const CallGraph& graph, const JsonAnswers& answers, std::string& out) {
  Json document;
  Json starts = Json::array();
  for (const VisitId start : graph.starts) {
    if (start < graph.visits.size()) starts.push_back(graph.visits[start].unit);
  }
  document["starts"] = std::move(starts);
  Json nodes = Json::array();
  nodes.get_ref<Json::array_t&>().reserve(graph.nodes.size());
  for (NodeId id = 0; id < graph.nodes.size(); ++id) nodes.push_back(nodeJson(graph, id));
  document["nodes"] = std::move(nodes);
  Json edges = Json::array();
  edges.get_ref<Json::array_t&>().reserve(graph.edges.size());
  for (const Edge& edge : graph.edges) edges.push_back(edgeJson(edge));
  document["edges"] = std::move(edges);
  if (answers.callers) document["callers"] = callersJson(*answers.callers);
  if (answers.xref) document["xref"] = xrefJson(graph, *answers.xref);
  if (answers.unused) document["unused"] = unusedJson(*answers.unused);
  if (answers.dynamic) document["dynamic"] = dynamicJson(graph, *answers.dynamic);
  if (answers.summary) document["summary"] = summaryJson(*answers.summary);
  // Every string went through utf8Name, so the dump has no invalid UTF-8 to stop at.
  out.append(document.dump(2, ' ', false, Json::error_handler_t::replace)).push_back('\n');
}

}  // namespace kaltor
