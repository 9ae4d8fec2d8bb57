#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "graph/call_graph.h"
#include "render/output_stream.h"

namespace kaltor {

// One line of a tree: its level (0 for the start program) and its text.
using TreeLine = std::function<void(int level, std::string_view text)>;

// How a tree words its items. The plain style is the report's; the analysis run's tree
// counts, annotates and may cut.
struct TreeStyle {
  bool full = false;        // repeat subtrees instead of `[see N]`
  bool counted = false;     // the calls of one unit to one target as one line, `xN`
  bool annotate = false;    // `in FILE` for a procedure of another file, `[on key]` for a handler
  bool places = false;      // each item followed by the calling statement's `file:line`
  std::uint32_t depth = 0;  // items deeper than this are left out; 0: no limit
};

// Where a tree begins: a visit and the text of its first line.
struct TreeRoot {
  VisitId visit = kNoVisit;
  std::string head;
};

// The start programs, each with its path as opened.
std::vector<TreeRoot> startRoots(const CallGraph& graph);

// Walks the tree of each root in turn, one line per call (per target, when counted): a visit
// already shown gets `[see N]` (N its line, counted from 1 over the whole output, with
// `headingLines` more lines in front of each root's line), unless `full`; a call into a visit
// on the current path gets `(recursive)`. Keeps its own stack: any depth is walked. Stops once
// `out` has failed: nothing more would arrive.
void walkTrees(const CallGraph& graph, const std::vector<TreeRoot>& roots, const TreeStyle& style,
               std::uint32_t headingLines, const OutputStream& out, const TreeLine& line);

// For each step of a visit, how many of its steps make one line of a counted tree (`xN`; 0
// for a step after the first of them, which is not shown): the same target by the same
// statement, run as the same visit and worded the same (`annotate` as TreeStyle's).
std::vector<std::uint32_t> stepCounts(const CallGraph& graph, const Visit& visit, bool annotate);

// The item text of an edge's target as the tree shows it: `MENU.PRG`, `ADDREC (PROC)`,
// `LIB.PRG (PROC)`, `X.PRG (file not found)`, `DO (dynamic: &prog)`, appended to `text`;
// annotated, `ADDREC (PROC) in LIB.PRG` and `P (PROC) [on key]`.
void appendItemText(const CallGraph& graph, const Edge& edge, bool annotate, std::string* text);

}  // namespace kaltor
