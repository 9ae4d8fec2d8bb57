/*
 * Checks the call tree as text under its different styles. A fixture or a small graph is built,
 * roots are taken from its start or by name, and the renderer writes into a string that is
 * compared whole. Since [see N] refers to a line of the printed tree, any change of style, depth
 * or root that adds or drops lines can also change these numbers.
 */
#include <gtest/gtest.h>

#include <string>

#include "graph_maker.h"
#include "render/graph_scope.h"
#include "render/tree_renderer.h"

namespace kaltor {
namespace {

using testing::GraphMaker;

std::string treeText(const CallGraph& graph, const TreeStyle& style,
                     const std::vector<TreeRoot>& roots) {
  testing::StringOutput out;
  renderTree(graph, roots, style, out);
  return out.text;
}

// Turns on the folding of repeated calls into xN and the notes on files and events. The remaining
// fields keep their defaults, which the tests then change one by one.
TreeStyle analysisStyle() {
  TreeStyle style;
  style.counted = true;
  style.annotate = true;
  return style;
}

// MAIN sets LIB and calls its procedure BAR three times and WORK twice; WORK installs BAR
// as a key handler, calls it, and installs ZAP IN LIB as a menu's selection; BAR calls its
// own file's procedure.
struct Handlers {
  // MAIN's calls of BAR and WORK alternate, so a count such as x3 has to gather calls that are not
  // next to each other. All calls of BAR share one visit, which lets the tree point back to the
  // first with [see N].
  Handlers() {
    const NodeId main = make.program("MAIN.PRG", "app/main.prg", 12);
    const VisitId m = make.start(main);
    const NodeId lib = make.program("LIB.PRG", "app/lib.prg", 1);
    const NodeId bar = make.procedure("BAR", lib, 2, 5);
    const NodeId inner = make.procedure("INNER", lib, 6, 8);
    const NodeId zap = make.procedure("ZAP", lib, 9, 10);
    const NodeId work = make.program("WORK.PRG", "app/work.prg", 4);
    make.refer(m, lib, EdgeKind::kSetProcedure, 1);
    const VisitId b = make.visit(bar);
    const VisitId w = make.visit(work);
    make.call(m, b, 2);
    make.call(m, w, 3);
    make.call(m, b, 4);
    make.call(m, w, 5);
    make.call(m, b, 6);
    make.call(b, make.visit(inner), 3);
    make.refer(w, bar, EdgeKind::kHandler, 1, b);
    make.graph.edges.back().event = HandlerEvent::kKey;
    make.call(w, b, 2);
    make.refer(w, zap, EdgeKind::kCallIn, 3, make.visit(zap));
    make.graph.edges.back().event = HandlerEvent::kSelection;
    // Name and path both hold a line feed, yet the name must stay on one line of the tree, as
    // \x0A. The place shown for it is that of the call, app/work.prg:4.
    make.refer(w, make.program("A\nB.PRG", "app/a\nb.prg"), EdgeKind::kCall, 4);
  }
  GraphMaker make;
};

TEST(TreeTextTest, CountedAnnotatedAndPlaced) {
  const Handlers app;
  struct Case {
    const char* what;
    bool full;
    bool places;
    const char* expected;
  };
  const Case cases[] = {
      {"counted, [see N] to the line of the first call", false, false,
       "MAIN.PRG\n"
       "     LIB.PRG (PROC)\n"
       "     BAR (PROC) in LIB.PRG x3\n"
       "          INNER (PROC)\n"
       "     WORK.PRG x2\n"
       "          BAR (PROC) in LIB.PRG [on key] [see 3]\n"
       "          BAR (PROC) in LIB.PRG [see 3]\n"
       "          ZAP (PROC) in LIB.PRG [on selection]\n"
       "          A\\x0AB.PRG\n"},
      {"full repeats what it repeated, counted too", true, false,
       "MAIN.PRG\n"
       "     LIB.PRG (PROC)\n"
       "     BAR (PROC) in LIB.PRG x3\n"
       "          INNER (PROC)\n"
       "     WORK.PRG x2\n"
       "          BAR (PROC) in LIB.PRG [on key]\n"
       "               INNER (PROC)\n"
       "          BAR (PROC) in LIB.PRG\n"
       "               INNER (PROC)\n"
       "          ZAP (PROC) in LIB.PRG [on selection]\n"
       "          A\\x0AB.PRG\n"},
      {"places: the first call's", false, true,
       "MAIN.PRG\n"
       "     LIB.PRG (PROC)  app/main.prg:1\n"
       "     BAR (PROC) in LIB.PRG x3  app/main.prg:2\n"
       "          INNER (PROC)  app/lib.prg:3\n"
       "     WORK.PRG x2  app/main.prg:3\n"
       "          BAR (PROC) in LIB.PRG [on key] [see 3]  app/work.prg:1\n"
       "          BAR (PROC) in LIB.PRG [see 3]  app/work.prg:2\n"
       "          ZAP (PROC) in LIB.PRG [on selection]  app/work.prg:3\n"
       "          A\\x0AB.PRG  app/work.prg:4\n"},
  };
  // Only full and places vary here. The plain style checked after the loop gives the five calls in
  // MAIN a line each, so the later ones become [see 3] and [see 5].
  for (const Case& c : cases) {
    TreeStyle style = analysisStyle();
    style.full = c.full;
    style.places = c.places;
    EXPECT_EQ(treeText(app.make.graph, style, startRoots(app.make.graph)), c.expected) << c.what;
  }
  // The report's wording: nothing counted or annotated.
  EXPECT_EQ(treeText(app.make.graph, TreeStyle{}, startRoots(app.make.graph)),
            "MAIN.PRG\n     LIB.PRG (PROC)\n     BAR (PROC)\n          INNER (PROC)\n"
            "     WORK.PRG\n          BAR (PROC) [see 3]\n          BAR (PROC) [see 3]\n"
            "          ZAP (PROC)\n          A\\x0AB.PRG\n     BAR (PROC) [see 3]\n"
            "     WORK.PRG [see 5]\n     BAR (PROC) [see 3]\n");
}

TEST(TreeTextTest, DepthAndRoot) {
  const Handlers app;
  TreeStyle style = analysisStyle();
  // Depth counts levels below the root: 1 keeps MAIN.PRG and what it refers to directly. Nothing
  // in the text marks the subtrees that were cut.
  style.depth = 1;
  EXPECT_EQ(treeText(app.make.graph, style, startRoots(app.make.graph)),
            "MAIN.PRG\n     LIB.PRG (PROC)\n     BAR (PROC) in LIB.PRG x3\n     WORK.PRG x2\n");
  style.depth = 0;
  EXPECT_EQ(treeText(app.make.graph, style, namedRoots(app.make.graph, "work")),
            "WORK.PRG\n"
            "     BAR (PROC) in LIB.PRG [on key]\n"
            "          INNER (PROC)\n"
            "     BAR (PROC) in LIB.PRG [see 2]\n"
            "     ZAP (PROC) in LIB.PRG [on selection]\n"
            "     A\\x0AB.PRG\n");
  // An unknown name gives an empty list of roots, not an error.
  EXPECT_TRUE(namedRoots(app.make.graph, "nothing").empty());
}

// A visit cut by the depth is shown in full where a shallower call reaches it, and no
// `[see N]` points at a line whose subtree was cut.
TEST(TreeTextTest, ACutVisitIsShownWhereItIsReachedHigher) {
  GraphMaker make;
  const VisitId m = make.start(make.program("MAIN.PRG", "main.prg"));
  const VisitId a = make.visit(make.program("A.PRG", "a.prg"));
  const VisitId b = make.visit(make.program("B.PRG", "b.prg"));
  const VisitId c = make.visit(make.program("C.PRG", "c.prg"));
  make.call(m, a, 1);
  make.call(a, b, 1);
  make.call(b, c, 1);
  make.call(m, b, 2);
  TreeStyle style = analysisStyle();
  // MAIN is at depth 0, A at 1 and B at 2, where C would be at 3 and is cut. The second call
  // reaches B at depth 1, so C fits at 2. If the first B counted as already shown, the second
  // would say [see 3] and C would appear nowhere.
  style.depth = 2;
  EXPECT_EQ(treeText(make.graph, style, startRoots(make.graph)),
            "MAIN.PRG\n     A.PRG\n          B.PRG\n     B.PRG\n          C.PRG\n");
}

}  // namespace
}  // namespace kaltor
