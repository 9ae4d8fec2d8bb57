/*
 * Finds the longest call chain by a depth-first walk that expands a visit once. Its depth and best
 * callee are settled while it is on the path and reused when another caller reaches it; the chain
 * is then read off by following those links from the deepest start.
 */
#include "render/deepest_chain.h"

#include <cstdint>

namespace kaltor {

std::vector<NodeId> deepestChain(const CallGraph& graph) {
  enum : std::uint8_t { kNew, kOnPath, kDone };
  const std::size_t count = graph.visits.size();
  std::vector<std::uint8_t> state(count, kNew);
  std::vector<std::uint32_t> depth(count, 0);
  std::vector<VisitId> next(count, kNoVisit);
  struct Frame {
    VisitId visit;
    std::size_t step;
  };
  std::vector<Frame> path;
  // A finished callee offers its depth to the caller's chain.
  auto offer = [&](VisitId caller, VisitId callee) {
    // The strict comparison keeps the first of equally deep callees. A callee of depth 2 raises a
    // caller from 1 to 3.
    if (depth[callee] + 1 > depth[caller]) {
      depth[caller] = depth[callee] + 1;
      next[caller] = callee;
    }
  };
  for (const VisitId start : graph.starts) {
    if (start >= count || state[start] != kNew) continue;
    state[start] = kOnPath;
    depth[start] = 1;
    path.push_back({start, 0});
    while (!path.empty()) {
      Frame& frame = path.back();
      const auto& steps = graph.visits[frame.visit].steps;
      if (frame.step == steps.size()) {
        const VisitId done = frame.visit;
        state[done] = kDone;
        path.pop_back();
        if (!path.empty()) offer(path.back().visit, done);
        continue;
      }
      const VisitId target = steps[frame.step++].target;
      if (target >= count || state[target] == kOnPath) continue;  // a leaf, or recursion: cut
      if (state[target] == kDone) {
        offer(frame.visit, target);
        continue;
      }
      state[target] = kOnPath;
      depth[target] = 1;
      // This may move the frames in memory, so the frame reference must not be used afterwards.
      path.push_back({target, 0});
    }
  }
  VisitId best = kNoVisit;
  for (const VisitId start : graph.starts) {
    if (start < count && (best == kNoVisit || depth[start] > depth[best])) best = start;
  }
  std::vector<NodeId> chain;
  // A link leads to a visit that finished before its caller did, so the loop ends.
  for (VisitId at = best; at != kNoVisit; at = next[at]) chain.push_back(graph.visits[at].unit);
  return chain;
}

}  // namespace kaltor
