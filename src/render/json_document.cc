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
  member("starts");
  appendAt(out, starts, 1);
  member("nodes");
  appendArray(out, graph.nodes.size(),
              [&graph](std::size_t id) { return nodeJson(graph, static_cast<NodeId>(id)); });
  member("edges");
  appendArray(out, graph.edges.size(),
              [&graph](std::size_t i) { return edgeJson(graph.edges[i]); });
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
