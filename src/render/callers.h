#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "graph/call_graph.h"

namespace kaltor {

// The reverse tree of -r/--callers: the unit named, then every unit that references it, and
// their callers in turn up to units nothing calls, one row per line as the text shows it.

inline constexpr std::uint32_t kNoRow = std::numeric_limits<std::uint32_t>::max();

struct CallerRow {
  NodeId node = kNoNode;
  std::uint32_t depth = 0;     // 0 for the unit named
  std::uint32_t see = kNoRow;  // its callers are listed under that earlier row
  bool recursive = false;      // a caller already on the path below it
};

struct CallersAnswer {
  std::string name;             // as asked
  std::vector<CallerRow> rows;  // empty when nothing in the graph has that name
};

// NAME as the source spells it, ASCII case ignored; without an extension it also finds a
// file of that name with any extension (MENU.PRG, STOCK.FRM). Every node so named gets its
// own tree, in node order.
bool matchesName(const CallGraph& graph, const Node& node, std::string_view name);
CallersAnswer findCallers(const CallGraph& graph, std::string_view name);

// Indented as the tree is (five columns a level); `[see N]` is a line of this output; a
// procedure names its file (`BEEP (PROC) in UTILITY.PRG`); a missing name says what was
// looked for. Each line is handed on as it is made, so a chain of
// any depth holds one line at a time.
void writeCallers(const CallGraph& graph, const CallersAnswer& answer,
                  const std::function<void(std::string_view line)>& line);
void writeCallers(const CallGraph& graph, const CallersAnswer& answer, std::string& out);

}  // namespace kaltor
