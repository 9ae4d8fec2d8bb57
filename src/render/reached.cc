/*
 * Finds what the start programs run by walking the visits' steps with a worklist, then maps
 * reached visits to units. One unit may have several visits, and a single reached one is enough to
 * mark it as run.
 */
#include "render/reached.h"

namespace kaltor {

std::vector<bool> reachedVisits(const CallGraph& graph) {
  std::vector<bool> reached(graph.visits.size(), false);
  std::vector<VisitId> pending;
  // Marking before pushing puts a visit on `pending` at most once, so recursive calls end; an id
  // outside the graph's visits is dropped.
  auto reach = [&](VisitId visit) {
    if (visit < reached.size() && !reached[visit]) {
      reached[visit] = true;
      pending.push_back(visit);
    }
  };
  for (const VisitId start : graph.starts) reach(start);
  while (!pending.empty()) {
    const VisitId visit = pending.back();
    pending.pop_back();
    for (const Visit::Step& step : graph.visits[visit].steps) reach(step.target);
  }
  return reached;
}

std::vector<bool> unitsRun(const CallGraph& graph) {
  std::vector<bool> run(graph.nodes.size(), false);
  const std::vector<bool> reached = reachedVisits(graph);
  for (VisitId visit = 0; visit < graph.visits.size(); ++visit) {
    const NodeId unit = graph.visits[visit].unit;
    if (reached[visit] && unit < run.size()) run[unit] = true;
  }
  return run;
}

}  // namespace kaltor
