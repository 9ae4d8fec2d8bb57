/*
 * Checks the answers that need both the call graph and the folders on disk: unused files and
 * procedures, the summary table and the combined text of several answers. Each test pairs a
 * hand-built graph with a MemoryFileSystem; listFolderFiles joins the two, and findUnused or
 * summarize works on that listing before a writer turns it into text. Paths in the graph and in
 * the file system must agree, since a file counts as reached through its path.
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
  // Neither this folder nor the broken link below appears in the unused list or in the counts.
  fs.addDirectory("app/ghost.prg");
  fs.addLink("app/link.prg", "app/menu.prg");  // a second name of a reached file
  fs.addLink("app/oldlink.prg", "app/old.prg");
  fs.addLink("app/broken.prg", "app/nowhere.prg");
  return fs;
}

// The files are sorted by byte, capitals first, and the procedures follow with the line they start
// on. link.prg is left out because its target menu.prg is reached, while oldlink.prg is listed
// because old.prg is not. notes.txt has none of the extensions looked for.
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
  // One entry ends in a slash and one does not; the slash must not be doubled in sub/Spare.PRG.
  // The folder gone does not exist, which gives a line of its own instead of stopping the answer.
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
  // A reached program in sub is not enough to have that folder listed: without the entry,
  // Spare.PRG is no longer reported.
  make.graph.foldersReached = {};
  out.clear();
  writeUnused(make.graph, findUnused(make.graph, listFolderFiles(make.graph, fs)), out);
  // Compares the first line only. Were there no line end, npos + 1 would wrap to 0 and the empty
  // result would fail the test.
  EXPECT_EQ(out.substr(0, out.find('\n') + 1), "No unused file or procedure.\n");
}

// FoxPro's generated programs (screens, menus, queries) are program files: one nothing runs is
// unused, and a table with its program beside it stands for nothing more. The program counts on
// disk as reached, and a screen set read from its tables counts each of its screens.
TEST(UnusedTest, GeneratedProgramsAreProgramFiles) {
  GraphMaker make;
  const NodeId main = make.program("MAIN.PRG", "main.prg");
  const VisitId m = make.start(main);
  make.call(m, make.visit(make.program("CUST.SPR", "cust.spr")), 1);
  const NodeId set = make.program("ord.spr", "ord.scx");
  make.call(m, make.visit(set), 2);
  TableProgram table;
  table.program = set;
  table.table = "ord.scx, items.scx";
  // No node has this path; the entry alone makes items.scx count as reached.
  table.otherScreens = {"items.scx"};
  make.graph.tablePrograms.push_back(table);
  testing::MemoryFileSystem fs;
  for (const char* name : {"main.prg", "cust.spr", "cust.scx", "old.spr", "menu.mnx", "MENU.MPR",
                           "orphan.scx", "late.qpr", "ord.scx", "items.scx"}) {
    fs.addFile(name, "");
  }
  std::string out;
  // One listing serves both answers. Of the ten files, cust.scx and menu.mnx don't count, as
  // cust.spr and MENU.MPR stand beside them, which leaves 8 on disk. Reached are main.prg,
  // cust.spr, ord.scx and items.scx, so 4 remain unused.
  const FolderFiles files = listFolderFiles(make.graph, fs);
  writeUnused(make.graph, findUnused(make.graph, files), out);
  EXPECT_EQ(out, "MENU.MPR\nlate.qpr\nold.spr\norphan.scx\n");
  const SummaryAnswer summary = summarize(make.graph, files);
  EXPECT_EQ(summary.programFiles.reached, 4u);
  EXPECT_EQ(summary.programFiles.onDisk, std::optional<std::uint64_t>(8));
}

// The eight program files on disk are the eight real .prg files; the links are not counted again.
// The missing column goes by the expected kind, so BACKUP.PRG counts under programs and
// REORDER.FRM under forms. Lines and bytes come from the totals set in Inventory, not from the
// contents of this folder. The call from REPORTS.PRG back to MAIN.PRG does not lengthen the
// deepest chain.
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
            "program files include the 1 procedure file\n"
            "dynamic references: 1\n"
            "source lines read: 72\n"
            "bytes read: 1500\n"
            "deepest call chain: 4 (MAIN.PRG > ADDITEM.PRG > PRICES.PRG > MENU.PRG)\n");
}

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
  testing::StringOutput out;
  writeAnswersText(make.graph, options, fs, out);
  EXPECT_EQ(out.text,
            "GONE.PRG (file not found)\n"
            "     MAIN.PRG\n"
            "\n"
            "GONE.PRG  missing  main.prg:2  MAIN.PRG\n"
            "\n"
            "No unused file or procedure.\n");
  EXPECT_TRUE(asksQuestion(options));
  // Default options ask nothing.
  EXPECT_FALSE(asksQuestion(AnalysisOptions{}));
}

}  // namespace
}  // namespace kaltor
