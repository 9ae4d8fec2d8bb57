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
       "OPENDB (PROC)\n     MAIN.PRG\n          REPORTS.PRG\n               MAIN.PRG "
       "(recursive)\n"},
      {"Backup",
       "BACKUP.PRG (file not found)\n     MAIN.PRG\n          REPORTS.PRG\n"
       "               MAIN.PRG (recursive)\n"},
      {"stocklst",
       "STOCKLST.FRM\n     REPORTS.PRG\n          MAIN.PRG\n"
       "               REPORTS.PRG (recursive)\n"},
      {"CLOSEDB", "CLOSEDB (PROC)\n"},  // defined, called by nothing
      {"NOPE", "NOPE: not referenced\n"},
      {"MENU.FRM", "MENU.FRM: not referenced\n"},
      {"&prog", "&prog: not referenced\n"},  // a dynamic reference is no name
      {"OPENDB.PRG", "OPENDB.PRG: not referenced\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(callersText(app.make.graph, c.name), c.expected) << c.name;
  }
}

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
            "ADD (PROC)\n"
            "     A.PRG\n"
            "          MAIN.PRG\n"
            "     ADD (PROC) (recursive)\n"
            "Add (PROC)\n"
            "     B.PRG\n"
            "          MAIN.PRG\n");
}

TEST(CallersTest, AChainOfAHundredThousandCallsIsWalkedWithoutRecursion) {
  GraphMaker make;
  VisitId previous = make.start(make.program("P0.PRG", "p0.prg"));
  for (int i = 1; i < 100000; ++i) {
    const VisitId next = make.visit(make.program("P" + std::to_string(i) + ".PRG", std::nullopt));
    make.call(previous, next, 1);
    previous = next;
  }
  const CallersAnswer answer = findCallers(make.graph, "P99999");
  ASSERT_EQ(answer.rows.size(), 100000u);
  EXPECT_EQ(answer.rows.back().depth, 99999u);
  EXPECT_EQ(deepestChain(make.graph).size(), 100000u);
}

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

// The inventory's folder, with files nothing reaches in several letter cases, a folder
// named like a program and links.
testing::MemoryFileSystem inventoryFolder() {
  testing::MemoryFileSystem fs;
  fs.addDirectory("app");
  for (const char* name : {"main.prg", "invlib.prg", "menu.prg", "additem.prg", "prices.prg",
                           "reports.prg", "stocklst.frm", "items.fmt", "old.prg", "OLD2.Prg",
                           "dead.lbl", "notes.txt", "LAYOUT.FmT"}) {
    fs.addFile(std::string("app/") + name, "* x\r\n");
  }
  fs.addDirectory("app/ghost.prg");
  fs.addLink("app/link.prg", "app/menu.prg");  // a second name of a reached file
  fs.addLink("app/oldlink.prg", "app/old.prg");
  fs.addLink("app/broken.prg", "app/nowhere.prg");
  return fs;
}

TEST(UnusedTest, FilesNothingReachesAndProceduresNothingRuns) {
  const Inventory app;
  testing::MemoryFileSystem fs = inventoryFolder();
  std::string out;
  writeUnused(app.make.graph, findUnused(app.make.graph, listFolderFiles(app.make.graph, fs)), out);
  EXPECT_EQ(out,
            "app/LAYOUT.FmT\n"
            "app/OLD2.Prg\n"
            "app/dead.lbl\n"
            "app/old.prg\n"
            "app/oldlink.prg\n"
            "app/invlib.prg:7  CLOSEDB (PROC)\n"
            "1 dynamic reference: a file listed here may still be called through it (see "
            "--dynamic).\n");
}

TEST(UnusedTest, FoldersReachedAreListedTooAndAFolderThatCantBeReadIsSaid) {
  GraphMaker make;
  const NodeId main = make.program("MAIN.PRG", "main.prg");
  const VisitId m = make.start(main);
  const NodeId sub = make.program("SUB\\UTIL.PRG", "sub/Util.prg");
  make.call(m, make.visit(sub), 1);
  make.refer(m, make.dynamic("&a"), EdgeKind::kCall, 2);
  make.refer(m, make.dynamic("&b"), EdgeKind::kCall, 3);
  make.graph.foldersReached = {"sub/", "gone"};
  testing::MemoryFileSystem fs;
  fs.addFile("main.prg", "");
  fs.addDirectory("sub");
  fs.addFile("sub/Util.prg", "");
  fs.addFile("sub/Spare.PRG", "");
  std::string out;
  writeUnused(make.graph, findUnused(make.graph, listFolderFiles(make.graph, fs)), out);
  EXPECT_EQ(out,
            "sub/Spare.PRG\n"
            "gone: folder could not be read\n"
            "2 dynamic references: a file listed here may still be called through them (see "
            "--dynamic).\n");
  make.graph.foldersReached = {};
  out.clear();
  writeUnused(make.graph, findUnused(make.graph, listFolderFiles(make.graph, fs)), out);
  EXPECT_EQ(out.substr(0, out.find('\n') + 1), "No unused file or procedure.\n");
}

TEST(SummaryTest, CountsOfTheInventory) {
  const Inventory app;
  testing::MemoryFileSystem fs = inventoryFolder();
  std::string out;
  writeSummary(app.make.graph, summarize(app.make.graph, listFolderFiles(app.make.graph, fs)), out);
  EXPECT_EQ(out,
            "                  reached  on disk  missing\n"
            "program files           6        8        1\n"
            "procedure files         1        -        0\n"
            "procedures              1        2        -\n"
            "forms                   1        1        1\n"
            "labels                  0        1        0\n"
            "formats                 1        2        0\n"
            "dynamic references: 1\n"
            "source lines read: 72\n"
            "bytes read: 1500\n"
            "deepest call chain: 4 (MAIN.PRG > ADDITEM.PRG > PRICES.PRG > MENU.PRG)\n");
}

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

namespace kaltor {
namespace {

TEST(AnswersTextTest, InTheOrderOfTheOptionsOneEmptyLineBetweenEmptyAnswersLeftOut) {
  testing::GraphMaker make;
  const VisitId m = make.start(make.program("MAIN.PRG", "main.prg", 3));
  make.refer(m, make.missing("GONE.PRG"), EdgeKind::kCall, 2);
  testing::MemoryFileSystem fs;
  fs.addFile("main.prg", "");
  AnalysisOptions options;
  options.callers = "gone";
  options.xref = true;
  options.dynamic = true;  // none: no line, no separator
  options.unused = true;
  std::string out;
  writeAnswersText(make.graph, options, fs, out);
  EXPECT_EQ(out,
            "GONE.PRG (file not found)\n"
            "     MAIN.PRG\n"
            "\n"
            "GONE.PRG  missing  main.prg:2  MAIN.PRG\n"
            "\n"
            "No unused file or procedure.\n");
  EXPECT_TRUE(asksQuestion(options));
  EXPECT_FALSE(asksQuestion(AnalysisOptions{}));
}

}  // namespace
}  // namespace kaltor
