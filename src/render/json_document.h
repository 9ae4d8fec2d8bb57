#pragma once

#include <vector>

#include "graph/call_graph.h"
#include "render/callers.h"
#include "render/json_writer.h"
#include "render/output_stream.h"
#include "render/summary.h"
#include "render/unused.h"

namespace kaltor {

// The answers of the query options asked for, to be members of the JSON document.
struct JsonAnswers {
  const CallersAnswer* callers = nullptr;
  const std::vector<std::uint32_t>* xref = nullptr;  // edge indices in xref order
  const UnusedAnswer* unused = nullptr;
  const std::vector<std::uint32_t>* dynamic = nullptr;  // edge indices in place order
  const SummaryAnswer* summary = nullptr;
};

// The document's `version`: raised when a member changes its meaning or a member that was
// required goes; members added leave it as it is.
inline constexpr int kJsonVersion = 1;

// --format json: `format` ("kaltor-graph") and `version`, then nodes, edges and starts, then each
// answer given, as one document (doc/kaltor.schema.json describes it). Names and paths are UTF-8
// (code page 437 where the bytes are not UTF-8 already); ends with a line end. The document
// goes out as it is written; with `scriptSafe` its strings hold no `<`, `>` or `&` (\u escapes
// instead), for the page that embeds it.
void writeJson(const CallGraph& graph, const JsonAnswers& answers, OutputStream& out,
               bool scriptSafe = false);

// writeJson in two parts, so that the answers can be found while the graph is written: the
// document up to its answers (nodes and edges), then the answers and the document's end.
void writeJsonGraph(JsonWriter& json, const CallGraph& graph);
void writeJsonAnswers(JsonWriter& json, const CallGraph& graph, const JsonAnswers& answers);

}  // namespace kaltor
