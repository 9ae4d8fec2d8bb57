#include "render/json_document.h"

#include <nlohmann/json.hpp>

#include "render/graph_text.h"
#include "render/json_answers.h"
#include "render/utf8_name.h"

namespace kaltor {

namespace {

using Json = nlohmann::ordered_json;

Json nodeJson(const CallGraph& graph, NodeId id) {
  const Node& node = graph.nodes[id];
  Json json;
  json["id"] = id;
  json["kind"] = nodeKindWord(node.kind);
  json["name"] = utf8Name(node.name, false);
  json["path"] = node.path ? Json(utf8Name(*node.path, false)) : Json(nullptr);
  if (node.firstLine == 0 && node.lastLine == 0) {
    json["lines"] = nullptr;
  } else {
    json["lines"] = {{"first", node.firstLine}, {"last", node.lastLine}};
  }
  if (node.kind == NodeKind::kProcedure) json["file"] = node.file;
  if (node.kind == NodeKind::kMissing || node.kind == NodeKind::kDynamic) {
    json["expected"] = nodeKindWord(node.expected);
  }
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
  for (NodeId id = 0; id < graph.nodes.size(); ++id) nodes.push_back(nodeJson(graph, id));
  document["nodes"] = std::move(nodes);
  Json edges = Json::array();
  for (const Edge& edge : graph.edges) {
    edges.push_back({{"from", edge.from},
                     {"to", edge.to},
                     {"kind", edgeKindWord(edge.kind)},
                     {"file", edge.file},
                     {"line", edge.line}});
  }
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
