#include "render/tree_renderer.h"

#include <string>

#include "render/tree_walk.h"

namespace kaltor {

namespace {
constexpr std::size_t kIndentPerLevel = 5;
}

void renderTree(const CallGraph& graph, bool full, OutputStream& out) {
  std::string buffer;
  walkTrees(graph, full, 0, out, [&](int level, std::string_view text) {
    buffer.assign(static_cast<std::size_t>(level) * kIndentPerLevel, ' ');
    buffer.append(text).push_back('\n');
    out.write(buffer);
  });
}

}  // namespace kaltor
