/*
 * Checks the text answers to questions about a call graph: who calls a unit, where each target is
 * referenced, which references are dynamic and which call chain is the deepest. The tests build a
 * graph, let a query function collect or order the results, then pass them to a writer and compare
 * the whole text; the deepest chain is compared as a list of nodes. Exact comparison makes order,
 * indentation and markers part of what is checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "graph_maker.h"
#include "memory_file_system.h"
#include "render/callers.h"
#include "render/deepest_chain.h"
#include "render/folder_files.h"
#include "render/query_output.h"
#include "render/summary.h"
#include "render/unused.h"
#include "render/xref.h"

namespace kaltor {
namespace {

using testing::GraphMaker;
using testing::Inventory;

// Joins the query and its writer, so that a test sees the finished text, including the line for a
// name that nothing refers to.
std::string callersText(const CallGraph& graph, const std::string& name) {
  std::string out;
  writeCallers(graph, findCallers(graph, name), out);
  return out;
}

TEST(CallersTest, ReverseTreesOfTheInventory) {
  const Inventory app;
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"MENU",
       "MENU.PRG\n"
       "     MAIN.PRG\n"
       "          REPORTS.PRG\n"
       "               MAIN.PRG (recursive)\n"
       "     PRICES.PRG\n"
       "          ADDITEM.PRG\n"
       "               MAIN.PRG [see 2]\n"},
      {"menu.prg",
       "MENU.PRG\n     MAIN.PRG\n          REPORTS.PRG\n               MAIN.PRG (recursive)\n"
       "     PRICES.PRG\n          ADDITEM.PRG\n               MAIN.PRG [see 2]\n"},
      {"opendb",
       "OPENDB (PROC) in INVLIB.PRG\n     MAIN.PRG\n          REPORTS.PRG\n               MAIN.PRG "
       "(recursive)\n"},
      {"Backup",
       "BACKUP.PRG (file not found)\n     MAIN.PRG\n          REPORTS.PRG\n"
       "               MAIN.PRG (recursive)\n"},
      {"stocklst",
       "STOCKLST.FRM\n     REPORTS.PRG\n          MAIN.PRG\n"
       "               REPORTS.PRG (recursive)\n"},
      {"CLOSEDB", "CLOSEDB (PROC) in INVLIB.PRG\n"},  // defined, called by nothing
      {"NOPE", "NOPE: not referenced\n"},
      {"MENU.FRM", "MENU.FRM: not referenced\n"},
      {"&prog", "&prog: not referenced\n"},  // a dynamic reference is no name
      {"OPENDB.PRG", "OPENDB.PRG: not referenced\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(callersText(app.make.graph, c.name), c.expected) << c.name;
  }
}

// Two files define the same procedure name in different case. Both are roots, shown in their own
// spelling, and MAIN.PRG is written out in both trees. The call of ADD from itself is listed as a
// caller but not followed further.
TEST(CallersTest, EveryUnitOfTheNameGetsItsTreeAndASelfCallIsRecursive) {
  GraphMaker make;
  const NodeId main = make.program("MAIN.PRG", "main.prg");
  const NodeId a = make.program("A.PRG", "a.prg");
  const NodeId addA = make.procedure("ADD", a, 2, 5);
  const NodeId b = make.program("B.PRG", "b.prg");
  const NodeId addB = make.procedure("Add", b, 2, 5);
  const VisitId m = make.start(main);
  const VisitId va = make.visit(a), vb = make.visit(b);
  const VisitId vaddA = make.visit(addA), vaddB = make.visit(addB);
  make.call(m, va, 1);
  make.call(m, vb, 2);
  make.call(va, vaddA, 1);
  make.call(vaddA, vaddA, 3);
  make.call(vb, vaddB, 1);
  EXPECT_EQ(callersText(make.graph, "add"),
            "ADD (PROC) in A.PRG\n"
            "     A.PRG\n"
            "          MAIN.PRG\n"
            "     ADD (PROC) in A.PRG (recursive)\n"
            "Add (PROC) in B.PRG\n"
            "     B.PRG\n"
            "          MAIN.PRG\n");
}

// A walk that used one stack frame per call could exhaust the stack at this length.
TEST(CallersTest, AChainOfAHundredThousandCallsIsWalkedWithoutRecursion) {
  GraphMaker make;
  VisitId previous = make.start(make.program("P0.PRG", "p0.prg"));
  for (int i = 1; i < 100000; ++i) {
    const VisitId next = make.visit(make.program("P" + std::to_string(i) + ".PRG", std::nullopt));
    make.call(previous, next, 1);
    previous = next;
  }
  // P99999 is the end of the chain, so the answer climbs through all the callers back to P0.
  const CallersAnswer answer = findCallers(make.graph, "P99999");
  // The asked unit is a row too, at depth 0, which makes 100000 rows and a last depth of 99999.
  // ASSERT stops the test here on a mismatch, since back() on an empty vector is undefined.
  ASSERT_EQ(answer.rows.size(), 100000u);
  EXPECT_EQ(answer.rows.back().depth, 99999u);
  EXPECT_EQ(deepestChain(make.graph).size(), 100000u);
}

// Places compare by path before line: MENU.PRG at app/main.prg:7 comes before app/prices.prg:3.
TEST(XrefTest, SortedByTargetThenPlace) {
  const Inventory app;
  std::string out;
  writeXref(app.make.graph, xrefOrder(app.make.graph), out);
  EXPECT_EQ(out,
            "&prog  dynamic  app/reports.prg:6  REPORTS.PRG\n"
            "ADDITEM.PRG  program  app/main.prg:13  MAIN.PRG\n"
            "BACKUP.PRG  missing  app/main.prg:17  MAIN.PRG\n"
            "INVLIB.PRG  program  app/main.prg:3  MAIN.PRG\n"
            "ITEMS.FMT  format  app/additem.prg:2  ADDITEM.PRG\n"
            "MAIN.PRG  program  app/reports.prg:8  REPORTS.PRG\n"
            "MENU.PRG  program  app/main.prg:7  MAIN.PRG\n"
            "MENU.PRG  program  app/prices.prg:3  PRICES.PRG\n"
            "OPENDB  procedure  app/main.prg:4  MAIN.PRG\n"
            "PRICES.PRG  program  app/additem.prg:5  ADDITEM.PRG\n"
            "REORDER.FRM  missing  app/reports.prg:4  REPORTS.PRG\n"
            "REPORTS.PRG  program  app/main.prg:15  MAIN.PRG\n"
            "STOCKLST.FRM  form  app/reports.prg:3  REPORTS.PRG\n");
}

TEST(XrefTest, CaseIgnoredInTargetsLinesComparedAsNumbersCallerIsTheUnit) {
  GraphMaker make;
  const NodeId main = make.program("MAIN.PRG", "main.prg");
  const NodeId proc = make.procedure("SHOW", main, 20, 30);
  const VisitId m = make.start(main);
  const VisitId p = make.visit(proc);
  make.refer(p, make.missing("b.PRG"), EdgeKind::kCall, 25);
  const NodeId a = make.missing("a.PRG");
  make.refer(m, a, EdgeKind::kCall, 10);
  make.refer(m, a, EdgeKind::kCall, 9);
  make.refer(m, make.missing("B.PRG"), EdgeKind::kCall, 2);
  std::string out;
  writeXref(make.graph, xrefOrder(make.graph), out);
  EXPECT_EQ(out,
            "a.PRG  missing  main.prg:9  MAIN.PRG\n"
            "a.PRG  missing  main.prg:10  MAIN.PRG\n"
            "B.PRG  missing  main.prg:2  MAIN.PRG\n"
            "b.PRG  missing  main.prg:25  SHOW\n");
}

TEST(DynamicTest, EveryDynamicReferenceWithItsStatement) {
  Inventory app;
  GraphMaker& make = app.make;
  make.refer(0, make.dynamic("(cForm)", NodeKind::kForm), EdgeKind::kReportForm, 11);
  make.refer(0, make.dynamic("&lib"), EdgeKind::kSetProcedure, 2);
  std::string out;
  writeDynamic(make.graph, dynamicReferences(make.graph), out);
  EXPECT_EQ(out,
            "app/main.prg:2  MAIN.PRG  SET PROCEDURE TO &lib\n"
            "app/main.prg:11  MAIN.PRG  REPORT FORM (cForm)\n"
            "app/reports.prg:6  REPORTS.PRG  DO &prog\n");
}

// A, C, D has three units, while A, B and A, D have two. If the call back into A counted, A, B, A
// would be three long as well; if it were followed, the walk would not end.
TEST(DeepestChainTest, RecursionIsCutAndTheFirstDeepestChainWins) {
  GraphMaker make;
  const NodeId a = make.program("A.PRG", "a.prg"), b = make.program("B.PRG", "b.prg");
  const NodeId c = make.program("C.PRG", "c.prg"), d = make.program("D.PRG", "d.prg");
  const VisitId va = make.start(a), vb = make.visit(b), vc = make.visit(c), vd = make.visit(d);
  make.call(va, vb, 1);
  make.call(vb, va, 1);  // back into the start: cut
  make.call(vb, vb, 2);  // itself: cut
  make.call(va, vc, 2);
  make.call(vc, vd, 1);
  make.call(va, vd, 3);
  const std::vector<NodeId> expected = {a, c, d};
  EXPECT_EQ(deepestChain(make.graph), expected);
  EXPECT_TRUE(deepestChain(CallGraph{}).empty());
}

}  // namespace
}  // namespace kaltor
