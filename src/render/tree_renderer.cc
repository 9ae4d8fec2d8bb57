/*
 * Prints trees as indented text: walkTrees decides the lines and their wording, and the callback
 * here indents, escapes and writes each one.
 */
#include "render/tree_renderer.h"

#include <string>

#include "render/escaped_text.h"

namespace kaltor {

namespace {
constexpr std::size_t kIndentPerLevel = 5;
}

void renderTree(const CallGraph& graph, const std::vector<TreeRoot>& roots, const TreeStyle& style,
                OutputStream& out) {
  std::string buffer;
  // No heading lines, so `[see N]` counts tree lines alone. A level 2 item follows ten spaces.
  walkTrees(graph, roots, style, 0, out, [&](int level, std::string_view text) {
    buffer.assign(static_cast<std::size_t>(level) * kIndentPerLevel, ' ');
    appendEscaped(buffer, text);
    buffer.push_back('\n');
    out.write(buffer);
  });
}

void renderTree(const CallGraph& graph, bool full, OutputStream& out) {
  TreeStyle style;
  style.full = full;
  renderTree(graph, startRoots(graph), style, out);
}

}  // namespace kaltor
