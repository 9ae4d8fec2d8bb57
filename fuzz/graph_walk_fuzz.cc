// The walk of an application in memory: the input is the text of its programs, separated by
// the byte 0x01. Whatever their structure (blocks left open, closers too many, loops that set
// and close procedure files, recursion, handlers), the walk ends, every edge leads to a node,
// and walking every unit per entry gives the same nodes and edges as sharing visits where no
// unit calls back into one being walked. Where one does, the recursion's fixpoint starts from
// a call back passing on what came in, which holds more than any run leaves where the unit
// never returns (a loop with no EXIT under it), and the two walks may cut at different visits,
// so only the first properties are held there.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_checks.h"
#include "graph/graph_builder.h"
#include "memory_file_system.h"

namespace {

using kaltor::testing::MemoryFileSystem;

const char* const kFiles[] = {"MAIN.PRG", "A.PRG", "B.PRG", "LIB.PRG", "SETUP.PRG"};

std::vector<std::string> edgesOf(const kaltor::CallGraph& graph) {
  std::vector<std::string> out;
  for (const kaltor::Edge& edge : graph.edges) {
    CHECK(edge.from < graph.nodes.size());
    CHECK(edge.to < graph.nodes.size());
    CHECK(edge.lookup == kaltor::kNoLookup || edge.lookup < graph.lookups.size());
    out.push_back(std::string(kaltor::nameOf(graph, edge.from)) + ">" +
                  std::string(kaltor::nameOf(graph, edge.to)) + " " +
                  std::to_string(static_cast<int>(edge.kind)) + " " + std::to_string(edge.line) +
                  (edge.unresolvedOnSomePaths ? "?" : ""));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Whether some visit runs, through its steps, back into itself: a call back into a unit being
// walked (drawn `(recursive)` in the tree).
bool recurses(const kaltor::CallGraph& graph) {
  enum : std::uint8_t { kUnseen, kOnPath, kDone };
  std::vector<std::uint8_t> state(graph.visits.size(), kUnseen);
  std::vector<std::pair<std::uint32_t, std::size_t>> stack;  // visit, next step
  for (std::uint32_t root = 0; root < graph.visits.size(); ++root) {
    if (state[root] != kUnseen) continue;
    state[root] = kOnPath;
    stack.emplace_back(root, 0);
    while (!stack.empty()) {
      auto& [visit, next] = stack.back();
      const auto& steps = graph.visits[visit].steps;
      if (next == steps.size()) {
        state[visit] = kDone;
        stack.pop_back();
        continue;
      }
      const std::uint32_t target = steps[next++].target;
      if (target == kaltor::kNoVisit) continue;
      if (state[target] == kOnPath) return true;
      if (state[target] == kUnseen) {
        state[target] = kOnPath;
        stack.emplace_back(target, 0);
      }
    }
  }
  return false;
}

kaltor::GraphBuild build(std::string_view input, bool share) {
  MemoryFileSystem files;
  std::string_view rest = input;
  for (const char* name : kFiles) {
    const std::size_t end = rest.find('\x01');
    files.addFile(name, std::string(rest.substr(0, end)));
    if (end == std::string_view::npos) break;
    rest = rest.substr(end + 1);
  }
  const std::vector<kaltor::StartProgram> starts{kaltor::StartProgram{"MAIN.PRG", ""}};
  kaltor::GraphBuildOptions options;
  options.shareVisits = share;
  return kaltor::buildCallGraph(files, starts, options);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const kaltor::GraphBuild shared = build(input, true);
  const kaltor::GraphBuild perEntry = build(input, false);
  CHECK(!shared.failure && !perEntry.failure);
  for (const kaltor::Visit& visit : shared.graph.visits) {
    for (const kaltor::Visit::Step& step : visit.steps) {
      CHECK(step.edge < shared.graph.edges.size());
      CHECK(step.target == kaltor::kNoVisit || step.target < shared.graph.visits.size());
    }
  }
  const std::vector<std::string> sharedEdges = edgesOf(shared.graph);
  const std::vector<std::string> perEntryEdges = edgesOf(perEntry.graph);
  if (!recurses(shared.graph) && !recurses(perEntry.graph)) CHECK(sharedEdges == perEntryEdges);
  return 0;
}
