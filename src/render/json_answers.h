#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "graph/call_graph.h"
#include "render/callers.h"
#include "render/summary.h"
#include "render/unused.h"

namespace kaltor {

// The members of the JSON document that answer the query options; nodes are named by id.
nlohmann::ordered_json callersJson(const CallersAnswer& answer);
nlohmann::ordered_json xrefJson(const CallGraph& graph, const std::vector<std::uint32_t>& order);
nlohmann::ordered_json unusedJson(const UnusedAnswer& answer);
// Names (a macro's, say) as JSON strings.
nlohmann::ordered_json namesJson(const std::vector<std::string>& names);
nlohmann::ordered_json dynamicJson(const CallGraph& graph, const std::vector<std::uint32_t>& edges);
nlohmann::ordered_json summaryJson(const SummaryAnswer& answer);

}  // namespace kaltor
