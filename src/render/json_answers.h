#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graph/call_graph.h"
#include "render/callers.h"
#include "render/json_writer.h"
#include "render/summary.h"
#include "render/unused.h"

namespace kaltor {

// The members of the JSON document that answer the query options, each written as one value;
// nodes are named by id.
void writeCallersJson(JsonWriter& json, const CallersAnswer& answer);
void writeXrefJson(JsonWriter& json, const CallGraph& graph,
                   const std::vector<std::uint32_t>& order);
void writeUnusedJson(JsonWriter& json, const UnusedAnswer& answer);
// Names (a macro's, say) as JSON strings.
void writeNamesJson(JsonWriter& json, const std::vector<std::string>& names);
void writeDynamicJson(JsonWriter& json, const CallGraph& graph,
                      const std::vector<std::uint32_t>& edges);
void writeSummaryJson(JsonWriter& json, const SummaryAnswer& answer);

}  // namespace kaltor
