/*
 * Turns the computed query answers into JSON through a shared JsonWriter. Each public function
 * writes exactly one value, so the caller must write the member's key first, and the braces and
 * brackets opened here are closed again before the return. Nodes appear as bare ids and edges are
 * looked up by index in the graph, so the answers must have been computed from the same graph.
 * Optional facts are either written as null or left out, depending on the member.
 */
#include "render/json_answers.h"

#include "render/graph_text.h"

namespace kaltor {

namespace {

// An absent count becomes null rather than 0, so a reader can tell "not known" from "none".
void countOrNull(JsonWriter& json, const std::optional<std::uint64_t>& count) {
  if (count) {
    json.number(*count);
  } else {
    json.null();
  }
}

void row(JsonWriter& json, const char* name, const SummaryRow& row) {
  json.key(name);
  json.beginObject();
  json.key("reached");
  json.number(row.reached);
  json.key("onDisk");
  countOrNull(json, row.onDisk);
  json.key("missing");
  countOrNull(json, row.missing);
  json.endObject();
}

}  // namespace

void writeNamesJson(JsonWriter& json, const std::vector<std::string>& names) {
  json.beginArray();
  for (const std::string& name : names) json.name(name);
  json.endArray();
}

void writeCallersJson(JsonWriter& json, const CallersAnswer& answer) {
  json.beginObject();
  json.key("name");
  json.name(answer.name);
  json.key("rows");
  json.beginArray();
  for (const CallerRow& row : answer.rows) {
    json.beginObject();
    json.key("node");
    json.number(row.node);
    json.key("depth");
    json.number(row.depth);
    json.key("see");
    // kNoRow is a sentinel and not a row number, so it must not reach the output as a number.
    if (row.see == kNoRow) {
      json.null();
    } else {
      json.number(row.see);
    }
    json.key("recursive");
    json.boolean(row.recursive);
    json.endObject();
  }
  json.endArray();
  json.endObject();
}

// The array keeps the sequence of `order`, whose entries index graph.edges without a bounds check.
void writeXrefJson(JsonWriter& json, const CallGraph& graph,
                   const std::vector<std::uint32_t>& order) {
  json.beginArray();
  for (const std::uint32_t index : order) {
    // Once the output has failed, further elements would be dropped anyway. The loop is left with
    // break and not return, so that endArray() below still pops the level that beginArray() pushed
    // in the writer.
    if (json.failed()) break;
    const Edge& edge = graph.edges[index];
    json.beginObject();
    json.key("target");
    json.number(edge.to);
    json.key("kind");
    json.text(nodeKindWord(graph.nodes[edge.to].kind));
    json.key("file");
    json.number(edge.file);
    json.key("line");
    json.number(edge.line);
    json.key("caller");
    json.number(edge.from);
    // The member is left out when there is no macro, unlike `see` in the callers' rows, which is
    // written as null.
    if (const std::string* macro = macroTargetOf(graph, edge)) {
      json.key("fromMacro");
      json.name(*macro);
    }
    json.endObject();
  }
  json.endArray();
}

void writeUnusedJson(JsonWriter& json, const UnusedAnswer& answer) {
  json.beginObject();
  json.key("files");
  writeNamesJson(json, answer.files);
  json.key("procedures");
  json.beginArray();
  for (const NodeId procedure : answer.procedures) json.number(procedure);
  json.endArray();
  json.key("unreadableFolders");
  writeNamesJson(json, answer.unreadable);
  json.key("dynamicReferences");
  json.number(answer.dynamicReferences);
  // Without a build file both members are absent, so an empty `inBuildList` can only mean that a
  // build file was given and there was nothing to mark. The booleans carry no names: a reader can
  // match them only by position, so their order must be kept.
  if (!answer.buildFile.empty()) {
    json.key("buildFile");
    json.name(answer.buildFile);
    json.key("inBuildList");
    json.beginArray();
    for (const bool one : answer.listed) json.boolean(one);
    json.endArray();
  }
  json.endObject();
}

void writeDynamicJson(JsonWriter& json, const CallGraph& graph,
                      const std::vector<std::uint32_t>& edges) {
  json.beginArray();
  for (const std::uint32_t index : edges) {
    if (json.failed()) break;
    const Edge& edge = graph.edges[index];
    json.beginObject();
    json.key("node");
    json.number(edge.to);
    json.key("statement");
    json.text(edgeStatement(edge));
    json.key("expression");
    // The expression goes through name() because it may hold code page bytes, while the statement
    // above is one of the program's own words and goes through text().
    json.name(nameOf(graph, edge.to));
    json.key("file");
    json.number(edge.file);
    json.key("line");
    json.number(edge.line);
    json.key("caller");
    json.number(edge.from);
    // A null pointer leaves the member out. A list that is present but empty would still be
    // written, as `[]`.
    if (const std::vector<std::string>* names = macroNamesOf(graph, edge)) {
      json.key("resolvedTo");
      writeNamesJson(json, *names);
    }
    json.endObject();
  }
  json.endArray();
}

void writeSummaryJson(JsonWriter& json, const SummaryAnswer& answer) {
  json.beginObject();
  // These six rows are written even when their counts are 0, in contrast to `includedFiles` at the
  // end.
  row(json, "programFiles", answer.programFiles);
  row(json, "procedureFiles", answer.procedureFiles);
  row(json, "procedures", answer.procedures);
  row(json, "forms", answer.forms);
  row(json, "labels", answer.labels);
  row(json, "formats", answer.formats);
  json.key("dynamicReferences");
  json.number(answer.dynamicReferences);
  json.key("linesRead");
  json.number(answer.linesRead);
  json.key("bytesRead");
  json.number(answer.bytesRead);
  json.key("deepestChain");
  json.beginArray();
  for (const NodeId node : answer.deepestChain) json.number(node);
  json.endArray();
  if (!answer.buildFile.empty()) {
    json.key("buildList");
    json.beginObject();
    json.key("file");
    json.name(answer.buildFile);
    json.key("programs");
    json.number(answer.listedPrograms);
    json.key("reached");
    json.number(answer.listedReached);
    json.key("notOnDisk");
    writeNamesJson(json, answer.listedNotOnDisk);
    json.endObject();
  }
  const SummaryRow& included = answer.includedFiles;
  // An unknown missing count is treated as 0 here. With reached 0 and missing absent the row is
  // left out, even if onDisk holds a number; with reached 0 and missing 2 it is written.
  if (included.reached > 0 || included.missing.value_or(0) > 0) {
    row(json, "includedFiles", included);
  }
  json.endObject();
}

}  // namespace kaltor
