#include "render/json_answers.h"

#include "render/graph_text.h"
#include "render/utf8_name.h"

namespace kaltor {

namespace {

using Json = nlohmann::ordered_json;

Json countOrNull(const std::optional<std::uint64_t>& count) {
  return count ? Json(*count) : Json(nullptr);
}

Json rowJson(const SummaryRow& row) {
  return {{"reached", row.reached},
          {"onDisk", countOrNull(row.onDisk)},
          {"missing", countOrNull(row.missing)}};
}

}  // namespace

Json callersJson(const CallersAnswer& answer) {
  Json rows = Json::array();
  for (const CallerRow& row : answer.rows) {
    rows.push_back({{"node", row.node},
                    {"depth", row.depth},
                    {"see", row.see == kNoRow ? Json(nullptr) : Json(row.see)},
                    {"recursive", row.recursive}});
  }
  return {{"name", utf8Name(answer.name, false)}, {"rows", std::move(rows)}};
}

Json xrefJson(const CallGraph& graph, const std::vector<std::uint32_t>& order) {
  Json lines = Json::array();
  for (const std::uint32_t index : order) {
    const Edge& edge = graph.edges[index];
    Json line = {{"target", edge.to},
                 {"kind", nodeKindWord(graph.nodes[edge.to].kind)},
                 {"file", edge.file},
                 {"line", edge.line},
                 {"caller", edge.from}};
    if (const std::string* macro = macroTargetOf(graph, edge)) {
      line["fromMacro"] = utf8Name(*macro, false);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

Json unusedJson(const UnusedAnswer& answer) {
  Json files = Json::array();
  for (const std::string& file : answer.files) files.push_back(utf8Name(file, false));
  Json folders = Json::array();
  for (const std::string& folder : answer.unreadable) folders.push_back(utf8Name(folder, false));
  Json unused = {{"files", std::move(files)},
                 {"procedures", answer.procedures},
                 {"unreadableFolders", std::move(folders)},
                 {"dynamicReferences", answer.dynamicReferences}};
  if (!answer.buildFile.empty()) {
    unused["buildFile"] = utf8Name(answer.buildFile, false);
    Json listed = Json::array();
    for (const bool one : answer.listed) listed.push_back(one);
    unused["inBuildList"] = std::move(listed);
  }
  return unused;
}

Json namesJson(const std::vector<std::string>& names) {
  Json list = Json::array();
  for (const std::string& name : names) list.push_back(utf8Name(name, false));
  return list;
}

Json dynamicJson(const CallGraph& graph, const std::vector<std::uint32_t>& edges) {
  Json list = Json::array();
  for (const std::uint32_t index : edges) {
    const Edge& edge = graph.edges[index];
    Json entry = {{"node", edge.to},
                  {"statement", edgeStatement(edge.kind)},
                  {"expression", utf8Name(graph.nodes[edge.to].name, false)},
                  {"file", edge.file},
                  {"line", edge.line},
                  {"caller", edge.from}};
    if (const std::vector<std::string>* names = macroNamesOf(graph, edge)) {
      entry["resolvedTo"] = namesJson(*names);
    }
    list.push_back(std::move(entry));
  }
  return list;
}

Json summaryJson(const SummaryAnswer& answer) {
  Json summary = {{"programFiles", rowJson(answer.programFiles)},
                  {"procedureFiles", rowJson(answer.procedureFiles)},
                  {"procedures", rowJson(answer.procedures)},
                  {"forms", rowJson(answer.forms)},
                  {"labels", rowJson(answer.labels)},
                  {"formats", rowJson(answer.formats)},
                  {"dynamicReferences", answer.dynamicReferences},
                  {"linesRead", answer.linesRead},
                  {"bytesRead", answer.bytesRead},
                  {"deepestChain", answer.deepestChain}};
  if (!answer.buildFile.empty()) {
    Json notOnDisk = Json::array();
    for (const std::string& name : answer.listedNotOnDisk) {
      notOnDisk.push_back(utf8Name(name, false));
    }
    summary["buildList"] = {{"file", utf8Name(answer.buildFile, false)},
                            {"programs", answer.listedPrograms},
                            {"reached", answer.listedReached},
                            {"notOnDisk", std::move(notOnDisk)}};
  }
  const SummaryRow& included = answer.includedFiles;
  if (included.reached > 0 || included.missing.value_or(0) > 0) {
    summary["includedFiles"] = rowJson(included);
  }
  return summary;
}

}  // namespace kaltor
