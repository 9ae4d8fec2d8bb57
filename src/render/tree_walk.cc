/*
 * Turns the call graph into the lines of a tree, which a callback receives one at a time.
 * walkTrees goes depth first with a stack of its own, numbers the lines as it emits them and
 * remembers where each visit was first shown. appendItemText words the items; stepCounts uses the
 * same wording to find the calls that merge into one line, so both need the same `annotate`.
 */
#include "render/tree_walk.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/graph_text.h"

namespace kaltor {

namespace {

void appendNumber(std::string& text, std::uint32_t number) {
  // Ten digits are enough for any 32-bit number, so the conversion can't run out of room and its
  // error is not looked at.
  char digits[16];
  const auto written = std::to_chars(digits, digits + sizeof digits, number);
  text.append(digits, written.ptr);
}

void appendAnnotation(const CallGraph& graph, const Edge& edge, std::string* text) {
  const Node& node = graph.nodes[edge.to];
  // The file of the calling unit: the statement's file, but for a call no statement makes
  // (Clipper's INIT and EXIT procedures, placed at their headings).
  const Node& caller = graph.nodes[edge.from];
  const NodeId callerFile = caller.kind == NodeKind::kProcedure ? caller.file : edge.from;
  // A procedure called from its own file needs no file name. A call with IN gets it regardless,
  // and so does one whose statement or calling unit belongs to a different file: a call from A.PRG
  // to a procedure of LIB.PRG adds ` in LIB.PRG`.
  if (node.kind == NodeKind::kProcedure && node.file < graph.nodes.size() &&
      (edge.kind == EdgeKind::kCallIn || node.file != edge.file || node.file != callerFile)) {
    text->append(" in ").append(nameOf(graph, node.file));
  }
  if (installsHandler(edge)) {
    text->append(" [on ").append(handlerEventWord(edge.event)).append("]");
  }
}

}  // namespace

std::vector<TreeRoot> startRoots(const CallGraph& graph) {
  std::vector<TreeRoot> roots;
  for (std::size_t s = 0; s < graph.starts.size(); ++s) {
    const VisitId visit = graph.starts[s];
    // `startPaths` runs parallel to `starts`. A start without a path is headed by its unit's name,
    // and one that has no valid visit either is left out.
    if (s < graph.startPaths.size()) {
      roots.push_back(TreeRoot{visit, graph.startPaths[s]});
    } else if (visit < graph.visits.size()) {
      roots.push_back(TreeRoot{visit, std::string(nameOf(graph, graph.visits[visit].unit))});
    }
  }
  return roots;
}

// Only ever appends, which lets stepCounts put a prefix in front. `edge.to` must be a node of the
// graph; it is not checked here.
void appendItemText(const CallGraph& graph, const Edge& edge, bool annotate, std::string* text) {
  const Node& node = graph.nodes[edge.to];
  const std::string_view name = spellingOf(graph, edge);
  switch (node.kind) {
    case NodeKind::kDynamic:
      text->append(edgeStatement(edge))
          .append(" (dynamic: ")
          .append(nameOf(graph, node))
          .append(")");
      break;
    case NodeKind::kProcedure:
      text->append(name).append(" (PROC)");
      break;
    case NodeKind::kMissing:
      text->append(name);
      if (edge.kind == EdgeKind::kSetProcedure) text->append(" (PROC)");
      if (edge.kind == EdgeKind::kInclude)
        text->append(" (").append(edgeKindWord(edge.kind)).append(")");
      text->append(node.expected == NodeKind::kProcedure ? " (procedure not found)"
                                                         : " (file not found)");
      break;
    default:
      text->append(name);
      if (edge.kind == EdgeKind::kSetProcedure) text->append(" (PROC)");
      if (edge.kind == EdgeKind::kInclude)
        text->append(" (").append(edgeKindWord(edge.kind)).append(")");
      // A report or label is named by its table already.
      if (const TableProgram* table = tableProgramOf(graph, edge.to);
          table != nullptr && node.kind == NodeKind::kProgram) {
        text->append(" (from ").append(table->table);
        if (!table->error.empty()) text->append(": bad table");
        text->append(")");
      }
      break;
  }
  if (annotate) appendAnnotation(graph, edge, text);
  if (const std::string* macro = macroTargetOf(graph, edge)) {
    text->append(" (from ").append(*macro).append(")");
  }
}

std::vector<std::uint32_t> stepCounts(const CallGraph& graph, const Visit& visit, bool annotate) {
  // Each step starts as a line of its own. Three steps to A, B and A, alike in all else, end as 2,
  // 1, 0.
  std::vector<std::uint32_t> counts(visit.steps.size(), 1);
  if (visit.steps.size() < 2) return counts;
  // Most visits call each target once: then no two steps can make one line.
  std::vector<NodeId> targets(visit.steps.size());
  for (std::size_t i = 0; i < visit.steps.size(); ++i)
    targets[i] = graph.edges[visit.steps[i].edge].to;
  std::sort(targets.begin(), targets.end());
  if (std::adjacent_find(targets.begin(), targets.end()) == targets.end()) return counts;
  std::unordered_map<std::string, std::size_t> first;
  std::string key;
  for (std::size_t i = 0; i < visit.steps.size(); ++i) {
    const Visit::Step& step = visit.steps[i];
    const Edge& edge = graph.edges[step.edge];
    key.clear();
    // The numbers keep apart calls that read the same but differ in target node, kind or visit;
    // merging those would hide a subtree or a separate reference.
    appendNumber(key, edge.to);
    key.push_back(' ');
    appendNumber(key, static_cast<std::uint32_t>(edge.kind));
    key.push_back(' ');
    appendNumber(key, step.target);
    key.push_back(' ');
    appendItemText(graph, edge, annotate, &key);
    // An existing key keeps the index of its first step, which takes the count, while the later
    // step drops to 0.
    const auto [at, added] = first.try_emplace(key, i);
    if (!added) {
      ++counts[at->second];
      counts[i] = 0;
    }
  }
  return counts;
}

void walkTrees(const CallGraph& graph, const std::vector<TreeRoot>& roots, const TreeStyle& style,
               std::uint32_t headingLines, const OutputStream& out, const TreeLine& line) {
  struct Pending {
    VisitId visit;
    std::size_t nextStep;
    int level;
    std::vector<std::uint32_t> counts;  // when counted: see stepCounts
  };
  // Lasts across all roots, so a later tree can point back into an earlier one.
  std::vector<std::uint32_t> shownAt(graph.visits.size(), 0);  // 0: not shown yet
  // True for the visits on the stack, and for no others: set by `enter`, cleared when a visit is
  // popped.
  std::vector<bool> onPath(graph.visits.size(), false);
  std::vector<Pending> stack;
  std::uint32_t lines = 0;
  std::string text;
  const auto maxLevel = static_cast<int>(style.depth);
  auto enter = [&](VisitId visit, int level) {
    onPath[visit] = true;
    std::vector<std::uint32_t> counts;
    if (style.counted) counts = stepCounts(graph, graph.visits[visit], style.annotate);
    stack.push_back(Pending{visit, 0, level, std::move(counts)});
  };

  for (const TreeRoot& root : roots) {
    if (out.failed()) return;
    lines += headingLines + 1;
    line(0, root.head);
    // A root without a valid visit still gets its first line.
    if (root.visit >= graph.visits.size()) continue;
    // Keeps the earlier number if another tree has shown this visit, though the root is walked
    // again either way.
    if (shownAt[root.visit] == 0) shownAt[root.visit] = lines;
    enter(root.visit, 1);
    while (!stack.empty() && !out.failed()) {
      Pending& top = stack.back();
      const Visit& visit = graph.visits[top.visit];
      // All steps are done. Clearing the mark lets a later call of this visit from elsewhere
      // appear as an ordinary item, not as recursive.
      if (top.nextStep == visit.steps.size()) {
        onPath[top.visit] = false;
        stack.pop_back();
        continue;
      }
      const std::size_t index = top.nextStep++;
      const std::uint32_t count = style.counted ? top.counts[index] : 1;
      // Merged into an earlier line. Skipped before `lines` grows, so it uses up no line number.
      if (count == 0) continue;
      const Visit::Step& step = visit.steps[index];
      const Edge& edge = graph.edges[step.edge];
      const int level = top.level;
      text.clear();
      appendItemText(graph, edge, style.annotate, &text);
      ++lines;
      bool descend = false;
      // A target without a visit is a leaf; testing this first also keeps kNoVisit from being used
      // as an index.
      if (step.target == kNoVisit) {
      } else if (onPath[step.target]) {
        // Tested ahead of `full`, because a full tree has to stop at recursion too or it would
        // never end.
        text.append(" (recursive)");
      } else if (!style.full && shownAt[step.target] != 0) {
        text.append(" [see ");
        appendNumber(text, shownAt[step.target]);
        text.append("]");
      } else {
        // A visit cut by the depth is not shown: a later call of it may show it.
        descend = maxLevel == 0 || level < maxLevel;
        // With a depth of 2, an item at level 1 is entered and one at level 2 is not. `lines`
        // already counts this item, so the number stored is its own.
        if (descend && shownAt[step.target] == 0) shownAt[step.target] = lines;
      }
      // Follows the other marks, as in `ADDREC (PROC) [see 12] x3`.
      if (count > 1) {
        text.append(" x");
        appendNumber(text, count);
      }
      if (style.places) {
        text.append("  ").append(linePlace(graph, edge.file, edge.line));
      }
      line(level, text);
      // Has to come last: the push may move the stack's elements, after which `top` is no longer
      // valid. The item's line is also out before those of its subtree.
      if (descend) enter(step.target, level + 1);
    }
  }
}

}  // namespace kaltor
