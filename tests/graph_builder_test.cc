/*
 * Checks how call graphs are built from small dBase, FoxPro and Clipper programs kept in memory. A
 * test fills a MemoryFileSystem, calls buildCallGraph, directly or through a helper such as
 * buildFrom, and compares the result with expected values: usually the tree that renderTree writes
 * into a StringOutput, otherwise edges, visits, lookups or the paths the file system logged. The
 * sources are laid out so that a wrong target shows, for instance by giving rival procedures
 * differently named callees. Several tests build the same files twice, with visits shared and
 * walked per entry, and require equal edges. Tests that count opened paths build only once on
 * their file system.
 */
#include "graph/graph_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "memory_file_system.h"
#include "render/output_stream.h"
#include "render/tree_renderer.h"
#include "tables/table_fixtures.h"

namespace kaltor {
namespace {

using testing::MemoryFileSystem;

// Collects what the renderer writes in one string, so that a whole tree can be compared with a
// literal byte for byte. The pieces are joined in the order they arrive, and how the renderer
// splits its writes makes no difference.
class StringOutput : public OutputStream {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  // Nothing is buffered or written to a medium here, so there is no late error to report.
  // Rendering failures are therefore outside what these tests can see.
  FsError finish() override { return FsError::kNone; }
  std::string text;
};

// Keeps the graph beside its rendered text, because some facts (edge lines, lookups, opened
// folders) are not in the tree.
struct Built {
  GraphBuild build;
  std::string tree;
};

// The graph is rendered whether or not the build failed, so callers check `build.failure`
// themselves. With `full` false a unit shown before is cut to `[see N]`, N being the line of the
// tree where it stands in full, counted from 1; with `full` true its subtree is written out again.
// `options` left out means the default dialect, under which the dBase expectations hold.
Built buildFrom(MemoryFileSystem& files, std::vector<StartProgram> starts, bool full = false,
                GraphBuildOptions options = {}) {
  // The tree starts empty and is filled below, since rendering needs the finished graph that
  // already sits in `built`.
  Built built{buildCallGraph(files, starts, options), {}};
  StringOutput out;
  renderTree(built.build.graph, full, out);
  built.tree = out.text;
  return built;
}

// MAIN.PRG read in `dialect`.
Built buildIn(Dialect dialect, MemoryFileSystem& files) {
  // Only the dialect differs from the defaults, so visits stay shared. The empty prefix of the
  // start makes names resolve from the root of the in-memory file system.
  GraphBuildOptions options;
  options.dialect = dialect;
  return buildFrom(files, {StartProgram{"MAIN.PRG", ""}}, false, options);
}

// The overload behind a plain `buildFrom(files)`: the other one has no default for its starts, so
// the two don't collide. The braced StartProgram in the body can't become a string, so the call
// goes to the vector overload and not back here.
Built buildFrom(MemoryFileSystem& files, const std::string& start = "MAIN.PRG") {
  return buildFrom(files, {StartProgram{start, ""}});
}

// The graph built with every unit walked once per set of procedure files it is entered with.
GraphBuild perEntry(MemoryFileSystem& files) {
  GraphBuildOptions options;
  // Serves as the reference for the shared build. Callers compare the edges alone, because the
  // number of visits may rightly differ between the two ways of walking while the edges may not.
  options.shareVisits = false;
  const std::vector<StartProgram> starts{StartProgram{"MAIN.PRG", ""}};
  return buildCallGraph(files, starts, options);
}

// Every edge as `FROM > TO kind line`, sorted.
std::vector<std::string> edgesOf(const CallGraph& graph) {
  std::vector<std::string> out;
  for (const Edge& edge : graph.edges) {
    out.push_back(std::string(nameOf(graph, edge.from)) + " > " +
                  std::string(nameOf(graph, edge.to)) + " " +
                  std::to_string(static_cast<int>(edge.kind)) + " " + std::to_string(edge.line) +
                  (edge.unresolvedOnSomePaths ? " ?" : ""));
  }
  // Sorting removes the order in which the walk came upon the edges, which sharing visits may
  // change. Duplicates are kept on purpose: two procedures of the same name in different files
  // give two equal strings, and losing one of them must still fail the comparison.
  std::sort(out.begin(), out.end());
  return out;
}

// The comparison is exact, so `path` has to be spelled as the file was added, not as a program
// names it: `sub.prg` counts where `SUB.PRG` would give 0.
std::size_t opensOf(const MemoryFileSystem& files, const std::string& path) {
  return static_cast<std::size_t>(std::count(files.opened().begin(), files.opened().end(), path));
}

// Where DO name goes, first found: a procedure of the calling file, a procedure of the
// procedure files in effect (latest first), the program file, else missing.
TEST(GraphBuilder, ResolutionOrder) {
  // `files` holds path and source, and MAIN.PRG is the start. In `tree` each call level is
  // indented by five spaces, and `(PROC)` marks a procedure as well as a file opened by SET
  // PROCEDURE.
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> files;
    const char* tree;
  };
  // Example for the latest file first: after `SET PROCEDURE TO B ADDITIVE` the list is B, A. DO X
  // stops at B, shown by its callee FROMB.PRG, while DO Y is not in B and falls through to A,
  // shown by YFROMA.PRG. Where branches join, the walk carries several possible lists: in the loop
  // case the first pass has LIB and a later one has none, so DO X yields both X.PRG and LIB's X.
  // If at least one possibility finds a procedure and no program file exists, no missing item is
  // shown.
  const Case cases[] = {
      {"own procedure before the procedure file and the program",
       {{"MAIN.PRG", "SET PROCEDURE TO LIB\nDO X\nPROCEDURE X\nRETURN\n"},
        {"LIB.PRG", "PROCEDURE X\nDO FROMLIB\n"},
        {"X.PRG", "RETURN\n"}},
       "MAIN.PRG\n     LIB.PRG (PROC)\n     X (PROC)\n"},
      {"procedure file before the program file",
       {{"MAIN.PRG", "SET PROCEDURE TO LIB\nDO X\n"},
        {"LIB.PRG", "PROCEDURE X\nRETURN\n"},
        {"X.PRG", "RETURN\n"}},
       "MAIN.PRG\n     LIB.PRG (PROC)\n     X (PROC)\n"},
      {"the latest procedure file first",
       {{"MAIN.PRG", "SET PROCEDURE TO A\nSET PROCEDURE TO B ADDITIVE\nDO X\nDO Y\n"},
        {"A.PRG", "PROCEDURE X\nDO FROMA\nPROCEDURE Y\nDO YFROMA\n"},
        {"B.PRG", "PROCEDURE X\nDO FROMB\n"},
        {"FROMA.PRG", ""},
        {"FROMB.PRG", ""},
        {"YFROMA.PRG", ""}},
       "MAIN.PRG\n     A.PRG (PROC)\n     B.PRG (PROC)\n     X (PROC)\n          FROMB.PRG\n"
       "     Y (PROC)\n          YFROMA.PRG\n"},
      {"SET PROCEDURE without ADDITIVE replaces the list",
       {{"MAIN.PRG", "SET PROCEDURE TO A\nSET PROCEDURE TO B\nDO Y\n"},
        {"A.PRG", "PROCEDURE Y\n"},
        {"B.PRG", "PROCEDURE X\n"}},
       "MAIN.PRG\n     A.PRG (PROC)\n     B.PRG (PROC)\n     Y.PRG (file not found)\n"},
      {"CLOSE PROCEDURE and an empty SET PROCEDURE TO clear the list",
       {{"MAIN.PRG",
         "SET PROCEDURE TO A\nCLOSE PROCEDURE\nDO Y\nSET PROCEDURE TO A\n"
         "SET PROCEDURE TO\nDO Y\n"},
        {"A.PRG", "PROCEDURE Y\n"}},
       "MAIN.PRG\n     A.PRG (PROC)\n     Y.PRG (file not found)\n     A.PRG (PROC)\n"
       "     Y.PRG (file not found)\n"},
      {"a name with an extension or a folder names only a file",
       {{"MAIN.PRG", "DO X.PRG\nDO SUB\\X\nPROCEDURE X\n"}, {"X.PRG", ""}, {"SUB/X.PRG", ""}},
       "MAIN.PRG\n     X.PRG\n     SUB\\X.PRG\n"},
      {"names compare ignoring case, the file found by its DOS name",
       {{"MAIN.PRG", "do addRec\ndo Menu\nProcedure ADDREC\n"}, {"menu.prg", ""}},
       "MAIN.PRG\n     ADDREC (PROC)\n     Menu.PRG\n"},
      {"DO ... IN calls a procedure of that file only",
       {{"MAIN.PRG", "DO X IN LIB\nDO Z IN LIB\nDO X IN NONE\nPROCEDURE Z\n"},
        {"LIB.PRG", "PROCEDURE X\nRETURN\n"}},
       "MAIN.PRG\n     X (PROC)\n     Z (procedure not found)\n     NONE.PRG (file not found)\n"},
      {"what a called program sets holds after its return, as dBase keeps it",
       {{"MAIN.PRG", "DO SETUP\nDO X\n"},
        {"SETUP.PRG", "SET PROCEDURE TO LIB\nDO X\n"},
        {"LIB.PRG", "PROCEDURE X\n"}},
       "MAIN.PRG\n     SETUP.PRG\n          LIB.PRG (PROC)\n          X (PROC)\n"
       "     X (PROC) [see 4]\n"},
      {"a CLOSE ALL in a branch that ends in QUIT closes nothing after the IF",
       {{"MAIN.PRG",
         "set procedure to sysproc\nif ppp=1\n  close all\n  quit\nendif\ndo pregunta\n"},
        {"SYSPROC.PRG", "PROCEDURE PREGUNTA\n"}},
       "MAIN.PRG\n     sysproc.PRG (PROC)\n     PREGUNTA (PROC)\n"},
      {"a CLOSE ALL in one CASE of three: the procedure is found on some paths",
       {{"MAIN.PRG",
         "SET PROCEDURE TO LIB\nDO CASE\nCASE a\n  CLOSE ALL\nCASE b\n  DO X\nOTHERWISE\n"
         "  ? 1\nENDCASE\nDO X\n"},
        {"LIB.PRG", "PROCEDURE X\n"}},
       "MAIN.PRG\n     LIB.PRG (PROC)\n     X (PROC)\n     X (PROC) [see 3]\n"},
      {"where no possibility finds the name it is missing",
       {{"MAIN.PRG", "SET PROCEDURE TO LIB\nIF a\nCLOSE PROCEDURE\nELSE\nCLOSE ALL\nENDIF\nDO X\n"},
        {"LIB.PRG", "PROCEDURE X\n"}},
       "MAIN.PRG\n     LIB.PRG (PROC)\n     X.PRG (file not found)\n"},
      {"a CLOSE PROCEDURE in a loop: the loop's start sees both",
       {{"MAIN.PRG", "SET PROCEDURE TO LIB\nDO WHILE .T.\n  DO X\n  CLOSE PROCEDURE\nENDDO\n"},
        {"LIB.PRG", "PROCEDURE X\n"},
        {"X.PRG", ""}},
       "MAIN.PRG\n     LIB.PRG (PROC)\n     X.PRG\n     X (PROC)\n"},
      {"a procedure file replaced inside an IF without ELSE: both reach the DO",
       {{"MAIN.PRG", "SET PROC TO A\nIF x\n  SET PROC TO B\nENDIF\nDO P\n"},
        {"A.PRG", "PROCEDURE P\n"},
        {"B.PRG", "PROCEDURE P\n"}},
       "MAIN.PRG\n     A.PRG (PROC)\n     B.PRG (PROC)\n     P (PROC)\n     P (PROC)\n"},
      {"ELSEIF without ELSE passes on what came in",
       {{"MAIN.PRG",
         "SET PROC TO A\nIF x\n  SET PROC TO B\nELSEIF y\n  SET PROC TO B\nENDIF\nDO P\n"},
        {"A.PRG", "PROCEDURE P\n"},
        {"B.PRG", "PROCEDURE P\n"}},
       "MAIN.PRG\n     A.PRG (PROC)\n     B.PRG (PROC)\n     B.PRG (PROC)\n     P (PROC)\n"
       "     P (PROC)\n"},
      {"a RETURN in a branch gives the unit's exit; code after it is not run",
       {{"MAIN.PRG", "DO SETUP\nDO P\n"},
        {"SETUP.PRG", "IF x\n  SET PROC TO A\n  RETURN\nENDIF\nSET PROC TO B\nRETURN\nDO GONE\n"},
        {"A.PRG", "PROCEDURE P\n"},
        {"B.PRG", "PROCEDURE P\n"}},
       "MAIN.PRG\n     SETUP.PRG\n          A.PRG (PROC)\n          B.PRG (PROC)\n"
       "     P (PROC)\n     P (PROC)\n"},
      {"handlers of each event are followed; ON KEY alone names nothing",
       {{"MAIN.PRG",
         "ON KEY LABEL F2 DO clientes\non error do errh with error(), message()\n"
         "ON ESCAPE DO esc\nON READERROR DO rerr\nON SHUTDOWN DO bye\n"
         "ON PAGE AT LINE 60 DO pagina\nON SELECTION PAD p OF m DO elegir\n"
         "SET KEY -1 TO help\nON KEY\nSET KEY 28 TO\nON KEY LABEL F4 DO listar IN informes\n"
         "PROCEDURE errh\n"},
        {"CLIENTES.PRG", ""},
        {"INFORMES.PRG", "PROCEDURE listar\n"}},
       "MAIN.PRG\n     clientes.PRG\n     errh (PROC)\n     esc.PRG (file not found)\n"
       "     rerr.PRG (file not found)\n     bye.PRG (file not found)\n"
       "     pagina.PRG (file not found)\n     elegir.PRG (file not found)\n"
       "     help.PRG (file not found)\n     listar (PROC)\n"},
      {"unbalanced structure never ends the reading",
       {{"MAIN.PRG", "ENDIF\nDO A\nIF x\nDO WHILE y\nENDIF\nDO B\nDO CASE\nCASE z\n"},
        {"A.PRG", ""},
        {"B.PRG", ""}},
       "MAIN.PRG\n     A.PRG\n     B.PRG\n"},
      {"recursion through a setup program passes its possibilities on",
       {{"MAIN.PRG", "DO SETUP\nDO P\n"},
        {"SETUP.PRG", "IF x\n  DO MAIN\nENDIF\nSET PROC TO LIB\n"},
        {"LIB.PRG", "PROCEDURE P\n"}},
       "MAIN.PRG\n     SETUP.PRG\n          MAIN.PRG (recursive)\n          LIB.PRG (PROC)\n"
       "     P (PROC)\n"},
      {"a call into the start under its library is walked: it returns only closed",
       {{"MAIN.PRG", "SET PROC TO LIB ADDITIVE\nDO P\nCLOSE PROC\n"},
        {"LIB.PRG", "PROCEDURE P\nDO A\n"},
        {"A.PRG", "DO MAIN\nDO CASE\nCASE a\n  DO P\nENDCASE\n"}},
       "MAIN.PRG\n     LIB.PRG (PROC)\n     P (PROC)\n          A.PRG\n"
       "               MAIN.PRG\n                    LIB.PRG (PROC)\n"
       "                    P (PROC) (recursive)\n               P.PRG (file not found)\n"},
      {"forms, labels and formats are leaves, found or not",
       {{"MAIN.PRG", "REPORT FORM R\nLABEL FORM L\nSET FORMAT TO F\nREPORT FORM GONE\n"},
        {"r.frm", ""},
        {"L.LBL", ""},
        {"F.FMT", ""}},
       "MAIN.PRG\n     R.FRM\n     L.LBL\n     F.FMT\n     GONE.FRM (file not found)\n"},
      {"dynamic references are shown as written",
       {{"MAIN.PRG",
         "DO &prog\nREPORT FORM &rep\nSET PROCEDURE TO &lib\nDO (cName)\n"
         "ON KEY LABEL F2 DO &h\nSET KEY -1 TO &h\n"}},
       "MAIN.PRG\n     DO (dynamic: &prog)\n     REPORT FORM (dynamic: &rep)\n"
       "     SET PROCEDURE TO (dynamic: &lib)\n     DO (dynamic: (cName))\n"
       "     ON (dynamic: &h)\n     SET KEY (dynamic: &h)\n"},
      {"a procedure file named by a variable of one literal value is that file; of two, unknown",
       {{"MAIN.PRG",
         "lib = 'LIB'\nSET PROCEDURE TO (lib)\nDO X\nDO Y\nPROCEDURE Y\n"
         "lib = 'A'\nIF c\n  lib = 'B'\nENDIF\nSET PROCEDURE TO &lib\nDO X\n"},
        {"LIB.PRG", "PROCEDURE X\nRETURN\n"},
        {"A.PRG", "PROCEDURE X\nRETURN\n"},
        {"B.PRG", "PROCEDURE X\nRETURN\n"}},
       "MAIN.PRG\n     SET PROCEDURE TO (dynamic: (lib))\n     LIB.PRG (PROC) (from (lib))\n"
       "     X (PROC)\n     Y (PROC)\n          SET PROCEDURE TO (dynamic: &lib)\n"
       "          X.PRG (file not found)\n"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    for (const auto& [path, text] : c.files) files.addFile(path, text);
    const Built built = buildFrom(files);
    // EXPECT and not ASSERT, so one broken rule doesn't hide the results of the cases after it;
    // `c.what` tells which one failed.
    EXPECT_FALSE(built.build.failure) << c.what;
    EXPECT_EQ(built.tree, c.tree) << c.what;
    // Builds the same files a second time without sharing. A difference here with a correct tree
    // means that a visit was reused for an entry that should have resolved a name otherwise.
    EXPECT_EQ(edgesOf(built.build.graph), edgesOf(perEntry(files).graph)) << c.what;
  }
}

// A call back into a unit being walked leaves what any run of the recursion may leave, joined
// with what came in: the unit's exit for that entry, found by walking the recursion again
// until it stops growing, the same with visits shared or walked per entry.
TEST(GraphBuilder, ACallBackLeavesWhatTheRecursionMayLeave) {
  // The edges are spelled out besides the tree, because the tree shows neither the line of a call
  // nor the ` ?` of one that fails on some paths.
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> files;
    const char* tree;
    std::vector<std::string> edges;
  };
  const Case cases[] = {
      {"through a setup program: the start's library holds after the call back",
       {{"MAIN.PRG", "DO SETUP\nSET PROC TO LIB\n"},
        {"SETUP.PRG", "IF x\n  DO MAIN\nENDIF\nDO P\n"},
        {"LIB.PRG", "PROCEDURE P\n"}},
       "MAIN.PRG\n     SETUP.PRG\n          MAIN.PRG (recursive)\n          P (PROC)\n"
       "     LIB.PRG (PROC)\n",
       {"MAIN.PRG > LIB.PRG 2 2", "MAIN.PRG > SETUP.PRG 0 1", "SETUP.PRG > MAIN.PRG 0 2",
        "SETUP.PRG > P 0 4 ?"}},
      {"A -> P -> A in a loop: the inner A's library reaches the outer loop",
       {{"MAIN.PRG", "DO A\n"},
        {"A.PRG", "DO WHILE x\n  DO P\n  DO Q\nENDDO\nSET PROC TO LIB\n"},
        {"P.PRG", "IF y\n  DO A\nENDIF\n"},
        {"LIB.PRG", "PROCEDURE Q\n"}},
       "MAIN.PRG\n     A.PRG\n          P.PRG\n               A.PRG\n"
       "                    P.PRG (recursive)\n                    Q (PROC)\n"
       "                    LIB.PRG (PROC)\n          Q (PROC) [see 6]\n          LIB.PRG (PROC)\n",
       {"A.PRG > LIB.PRG 2 5", "A.PRG > P.PRG 0 2", "A.PRG > Q 0 3 ?", "MAIN.PRG > A.PRG 0 1",
        "P.PRG > A.PRG 0 2"}},
      {"mutual recursion where the inner unit changes the procedure file",
       {{"MAIN.PRG", "DO A\nDO R\n"},
        {"A.PRG", "IF x\n  DO B\nENDIF\n"},
        {"B.PRG", "SET PROC TO LIB1\nDO A\nDO R\nSET PROC TO LIB2\n"},
        {"LIB1.PRG", "PROCEDURE R\nRETURN\n"},
        {"LIB2.PRG", "PROCEDURE R\nRETURN\n"}},
       "MAIN.PRG\n     A.PRG\n          B.PRG\n               LIB1.PRG (PROC)\n"
       "               A.PRG (recursive)\n               R (PROC)\n               R (PROC)\n"
       "               LIB2.PRG (PROC)\n     R (PROC) [see 7]\n",
       {"A.PRG > B.PRG 0 2", "B.PRG > A.PRG 0 2", "B.PRG > LIB1.PRG 2 1", "B.PRG > LIB2.PRG 2 4",
        "B.PRG > R 0 3", "B.PRG > R 0 3", "MAIN.PRG > A.PRG 0 1", "MAIN.PRG > R 0 2 ?"}},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    for (const auto& [path, text] : c.files) files.addFile(path, text);
    const Built built = buildFrom(files);
    EXPECT_FALSE(built.build.failure) << c.what;
    EXPECT_EQ(built.tree, c.tree) << c.what;
    // The expected edges must be listed in sorted order, since edgesOf returns them sorted.
    EXPECT_EQ(edgesOf(built.build.graph), c.edges) << c.what;
    // Needed besides the literal list: the recursion has to settle on the same exits whichever way
    // the visits are walked, and the literals test only the shared way.
    EXPECT_EQ(edgesOf(built.build.graph), edgesOf(perEntry(files).graph)) << c.what;
  }
}

// Read as FoxPro: the graph with visits shared, its tree, and the graph walked per entry.
struct FoxBuilt {
  GraphBuild shared;
  std::string tree;
  GraphBuild perEntry;
};

// The file system lives only as long as this call, while the tests go on reading names and paths
// from the returned graphs. Those therefore have to be held by the graph itself.
FoxBuilt buildFoxPro(const std::vector<std::pair<const char*, const char*>>& sources) {
  MemoryFileSystem files;
  for (const auto& [path, text] : sources) files.addFile(path, text);
  const std::vector<StartProgram> starts{StartProgram{"MAIN.PRG", ""}};
  GraphBuildOptions options;
  options.dialect = Dialect::kFoxPro;
  FoxBuilt built{buildCallGraph(files, starts, options), {}, {}};
  StringOutput out;
  renderTree(built.shared.graph, false, out);
  built.tree = out.text;
  // Only this switch changes between the two builds, so any difference in edges comes from sharing
  // visits and not from the dialect or the starts.
  options.shareVisits = false;
  built.perEntry = buildCallGraph(files, starts, options);
  return built;
}

// In FoxPro a DO that neither its file nor the procedure files in effect answer runs a
// procedure of the files of the programs that called, nearest caller first, before name.PRG.
TEST(GraphBuilder, FoxProLooksInTheCallersFiles) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> files;
    const char* tree;
  };
  // With two callers of SUB.PRG, DO HELPER runs A's procedure under A and B's under B, so SUB.PRG
  // is walked and shown twice instead of being cut to `[see 3]`. If SUB.PRG calls only LEAF, a
  // name no caller defines, one visit is enough. In the recursive case the A called from B is not
  // the same entry as the A called from MAIN: its nearest caller is now B, so its DO HELPER
  // reaches FROMB.PRG, while the outer one reaches FROMMAIN.PRG. The walk is cut only at the next
  // A, where the callers repeat.
  const Case cases[] = {
      {"a caller's procedure before the program file",
       {{"MAIN.PRG", "DO SUB\nPROCEDURE HELPER\nDO FROMMAIN\n"},
        {"SUB.PRG", "DO HELPER\n"},
        {"HELPER.PRG", ""},
        {"FROMMAIN.PRG", ""}},
       "MAIN.PRG\n     SUB.PRG\n          HELPER (PROC)\n               FROMMAIN.PRG\n"},
      {"the nearest caller first",
       {{"MAIN.PRG", "DO A\nPROCEDURE HELPER\nDO FROMMAIN\n"},
        {"A.PRG", "DO B\nPROCEDURE HELPER\nDO FROMA\n"},
        {"B.PRG", "DO HELPER\n"},
        {"FROMMAIN.PRG", ""},
        {"FROMA.PRG", ""}},
       "MAIN.PRG\n     A.PRG\n          B.PRG\n               HELPER (PROC)\n"
       "                    FROMA.PRG\n"},
      {"a procedure file before the caller's procedure",
       {{"MAIN.PRG", "DO SUB\nPROCEDURE HELPER\nDO FROMMAIN\n"},
        {"SUB.PRG", "SET PROCEDURE TO LIB\nDO HELPER\n"},
        {"LIB.PRG", "PROCEDURE HELPER\nDO FROMLIB\n"},
        {"FROMMAIN.PRG", ""},
        {"FROMLIB.PRG", ""}},
       "MAIN.PRG\n     SUB.PRG\n          LIB.PRG (PROC)\n          HELPER (PROC)\n"
       "               FROMLIB.PRG\n"},
      {"two callers of one program: a target each",
       {{"MAIN.PRG", "DO A\nDO B\n"},
        {"A.PRG", "DO SUB\nPROCEDURE HELPER\nDO FROMA\n"},
        {"B.PRG", "DO SUB\nPROCEDURE HELPER\nDO FROMB\n"},
        {"SUB.PRG", "DO HELPER\n"},
        {"FROMA.PRG", ""},
        {"FROMB.PRG", ""}},
       "MAIN.PRG\n     A.PRG\n          SUB.PRG\n               HELPER (PROC)\n"
       "                    FROMA.PRG\n     B.PRG\n          SUB.PRG\n"
       "               HELPER (PROC)\n                    FROMB.PRG\n"},
      {"a caller that defines it and one that does not",
       {{"MAIN.PRG", "DO A\nDO SUB\n"},
        {"A.PRG", "DO SUB\nPROCEDURE HELPER\n"},
        {"SUB.PRG", "DO HELPER\n"}},
       "MAIN.PRG\n     A.PRG\n          SUB.PRG\n               HELPER (PROC)\n"
       "     SUB.PRG\n          HELPER.PRG (file not found)\n"},
      {"a unit that calls no caller's name serves every caller",
       {{"MAIN.PRG", "DO A\nDO B\nDO OTHER\n"},
        {"A.PRG", "DO SUB\nPROCEDURE HELPER\n"},
        {"B.PRG", "DO SUB\n"},
        {"SUB.PRG", "DO LEAF\n"},
        {"LEAF.PRG", ""},
        {"OTHER.PRG", "DO HELPER\n"}},
       "MAIN.PRG\n     A.PRG\n          SUB.PRG\n               LEAF.PRG\n     B.PRG\n"
       "          SUB.PRG [see 3]\n     OTHER.PRG\n          HELPER.PRG (file not found)\n"},
      {"a program that sets its own procedure files passes its callers' on",
       {{"MAIN.PRG", "DO SUB\nDO X\nPROCEDURE HELPER\nDO FROMMAIN\n"},
        {"SUB.PRG", "DO HELPER\n"},
        {"X.PRG", "SET PROCEDURE TO LIB\nDO SUB\n"},
        {"LIB.PRG", "PROCEDURE P\n"},
        {"FROMMAIN.PRG", ""}},
       "MAIN.PRG\n     SUB.PRG\n          HELPER (PROC)\n               FROMMAIN.PRG\n"
       "     X.PRG\n          LIB.PRG (PROC)\n          SUB.PRG\n"
       "               HELPER (PROC) [see 3]\n"},
      {"... and so for a callee it is the first to run",
       {{"MAIN.PRG", "DO X\nPROCEDURE HELPER\n"},
        {"SUB.PRG", "DO HELPER\n"},
        {"X.PRG", "SET PROCEDURE TO LIB\nDO SUB\n"},
        {"LIB.PRG", "PROCEDURE P\n"}},
       "MAIN.PRG\n     X.PRG\n          LIB.PRG (PROC)\n          SUB.PRG\n"
       "               HELPER (PROC)\n"},
      {"a caller's file whose names a nearer one defines leaves the path: one visit",
       {{"MAIN.PRG", "DO X\nDO Y\nPROCEDURE HELPER\n"},
        {"X.PRG", "DO SUB\nPROCEDURE HELPER\n"},
        {"Y.PRG", "DO X\nPROCEDURE HELPER\n"},
        {"SUB.PRG", "DO HELPER\n"}},
       "MAIN.PRG\n     X.PRG\n          SUB.PRG\n               HELPER (PROC)\n     Y.PRG\n"
       "          X.PRG\n               SUB.PRG [see 3]\n"},
      {"a function-style call looks there too",
       {{"MAIN.PRG", "DO SUB\nFUNCTION HELPER\nRETURN .T.\n"}, {"SUB.PRG", "x = HELPER()\n"}},
       "MAIN.PRG\n     SUB.PRG\n          HELPER (PROC)\n"},
      {"a recursive call looks in the nearest caller first, and is cut where it repeats",
       {{"MAIN.PRG", "DO A\nPROCEDURE HELPER\nDO FROMMAIN\n"},
        {"A.PRG", "DO B\nDO HELPER\n"},
        {"B.PRG", "IF x\n  DO A\nENDIF\nPROCEDURE HELPER\nDO FROMB\n"},
        {"FROMMAIN.PRG", ""},
        {"FROMB.PRG", ""}},
       "MAIN.PRG\n     A.PRG\n          B.PRG\n               A.PRG\n"
       "                    B.PRG\n                         A.PRG (recursive)\n"
       "                    HELPER (PROC)\n"
       "                         FROMB.PRG\n          HELPER (PROC)\n               "
       "FROMMAIN.PRG\n"},
  };
  for (const Case& c : cases) {
    const FoxBuilt built = buildFoxPro(c.files);
    EXPECT_FALSE(built.shared.failure) << c.what;
    EXPECT_EQ(built.tree, c.tree) << c.what;
    // Compares the edges of both builds but no per-entry tree; the expected trees are written for
    // shared visits.
    EXPECT_EQ(edgesOf(built.shared.graph), edgesOf(built.perEntry.graph)) << c.what;
  }
}

// The same statement run under two callers that define the name is one edge to each; the
// recursive call of A from B finds B's procedure; dBase finds none of them.
TEST(GraphBuilder, FoxProCallersGiveOneEdgePerTarget) {
  // HELPER is defined in both callers and there is no HELPER.PRG, so a target can come only from
  // looking along the call path.
  const std::vector<std::pair<const char*, const char*>> twoCallers{
      {"MAIN.PRG", "DO A\nDO B\n"},
      {"A.PRG", "DO SUB\nPROCEDURE HELPER\n"},
      {"B.PRG", "DO SUB\nPROCEDURE HELPER\n"},
      {"SUB.PRG", "DO HELPER\n"}};
  // Binding the reference to a member of the returned temporary keeps the whole FoxBuilt alive to
  // the end of the block. That holds for direct member access only; putting a function that
  // returns a reference in between would leave `graph` dangling.
  const CallGraph& graph = buildFoxPro(twoCallers).shared.graph;
  std::vector<std::string> fromSub;
  for (const Edge& edge : graph.edges) {
    if (nameOf(graph, edge.from) != "SUB.PRG") continue;
    // The two targets have the same name, so the path is what tells them apart. The path may be
    // dereferenced without a check because both procedures stand in files that were found.
    fromSub.push_back(std::string(nameOf(graph, edge.to)) + " in " +
                      std::string(*pathOf(graph, edge.to)));
  }
  std::sort(fromSub.begin(), fromSub.end());
  EXPECT_EQ(fromSub, (std::vector<std::string>{"HELPER in A.PRG", "HELPER in B.PRG"}));

  const std::vector<std::pair<const char*, const char*>> recursive{
      {"MAIN.PRG", "DO A\nPROCEDURE HELPER\n"},
      {"A.PRG", "DO B\nDO HELPER\n"},
      {"B.PRG", "IF x\n  DO A\nENDIF\nPROCEDURE HELPER\n"}};
  const CallGraph& again = buildFoxPro(recursive).shared.graph;
  std::vector<std::string> fromA;
  for (const Edge& edge : again.edges) {
    // A.PRG also has an edge to B.PRG; only those to HELPER matter here.
    if (nameOf(again, edge.from) != "A.PRG" || nameOf(again, edge.to) != "HELPER") continue;
    fromA.emplace_back(*pathOf(again, edge.to));
  }
  std::sort(fromA.begin(), fromA.end());
  EXPECT_EQ(fromA, (std::vector<std::string>{"B.PRG", "MAIN.PRG"}));

  // The same sources in the default dialect: callers are not searched, so HELPER is a missing
  // program under both. SUB.PRG then depends on nothing its callers define, and the second call of
  // it is cut to `[see 3]`.
  MemoryFileSystem files;
  for (const auto& [path, text] : twoCallers) files.addFile(path, text);
  EXPECT_EQ(buildFrom(files).tree,
            "MAIN.PRG\n     A.PRG\n          SUB.PRG\n               HELPER.PRG (file not found)\n"
            "     B.PRG\n          SUB.PRG [see 3]\n");
}

// A name missing where it was looked for on the call path lists the callers' files looked in,
// per path; one no other file defines lists none.
TEST(GraphBuilder, FoxProMissingNameListsTheCallersFiles) {
  // SUB.PRG finds HELPER when A calls it and misses it when B does, and the other way round for
  // OTHER. Each name is thus missing on exactly one path, and the lookup must list that path's
  // caller and not the one where the name was found.
  const FoxBuilt built = buildFoxPro({{"MAIN.PRG", "DO A\nDO B\nDO GONE\n"},
                                      {"A.PRG", "DO SUB\nPROCEDURE HELPER\n"},
                                      {"B.PRG", "DO SUB\nPROCEDURE OTHER\n"},
                                      {"SUB.PRG", "DO HELPER\nDO OTHER\n"}});
  const CallGraph& graph = built.shared.graph;
  std::vector<std::string> lookups;
  for (const Edge& edge : graph.edges) {
    // `lookup` is an index into `graph.lookups`. Edges whose target was found carry kNoLookup,
    // which must not be used as an index.
    if (edge.lookup == kNoLookup) continue;
    std::string line = std::string(nameOf(graph, edge.to)) + ":";
    // One bracket for each path the name was missing on, holding that path's files in order. No
    // bracket at all means that no caller's file was worth searching.
    for (const auto& files : graph.lookups[edge.lookup].callerFiles) {
      line += " [";
      for (const std::string& file : files) line += file + ";";
      line += "]";
    }
    lookups.push_back(line);
  }
  std::sort(lookups.begin(), lookups.end());
  // MAIN.PRG also calls on both paths but holds no procedure, and it is not listed. GONE is
  // defined nowhere, so its lookup has no bracket.
  EXPECT_EQ(lookups,
            (std::vector<std::string>{"GONE.PRG:", "HELPER.PRG: [B.PRG;]", "OTHER.PRG: [A.PRG;]"}));
}

// A missing name's lookup says where its unit last closed the procedure files on that path.
TEST(GraphBuilder, AMissingNameSaysWhereTheProcedureFilesWereClosed) {
  // `closedAt` is `file:line` of the closing statement, or empty if the path to the DO closed
  // nothing.
  struct Case {
    const char* what;
    const char* main;
    const char* closedAt;
  };
  const Case cases[] = {
      {"closed before the DO", "SET PROC TO LIB\nCLOSE ALL\nDO X\n", "MAIN.PRG:2"},
      {"an empty SET PROCEDURE TO", "SET PROC TO LIB\nSET PROC TO\nDO X\n", "MAIN.PRG:2"},
      {"the latest of two", "SET PROC TO LIB\nCLOSE ALL\nSET PROC TO LIB\nCLOSE PROC\nDO X\n",
       "MAIN.PRG:4"},
      {"never opened", "DO X\n", ""},
      {"closed in the other branch only", "IF a\n  CLOSE ALL\nELSE\n  DO X\nENDIF\n", ""},
      {"closed in a CASE before the DO's",
       "DO CASE\nCASE a\n  CLOSE ALL\nCASE b\n  DO X\nENDCASE\n", ""},
      {"closed in a branch, the DO after the block", "IF a\n  CLOSE ALL\nENDIF\nDO X\n",
       "MAIN.PRG:2"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    files.addFile("MAIN.PRG", c.main);
    // LIB defines P and not X, so DO X stays missing even while LIB is open, and there is a lookup
    // to read in each case.
    files.addFile("LIB.PRG", "PROCEDURE P\n");
    const CallGraph& graph = buildFrom(files).build.graph;
    // ASSERT, because the next line reads element 0. Exactly one lookup also shows that a name
    // missing on two joined paths is recorded once.
    ASSERT_EQ(graph.lookups.size(), 1U) << c.what;
    EXPECT_EQ(graph.lookups[0].closedAt, c.closedAt) << c.what;
  }
}

// A unit that depends on nothing its callers set is one visit for all of them, and the
// program that sets a library for its caller is one of them; one whose DO may find a
// procedure of a file some caller set is walked per entry. Both give the graph that walking
// every unit per entry gives.
TEST(GraphBuilder, AUnitThatDependsOnNoCallerIsOneVisit) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> files;
    const char* tree;
  };
  // In the first case W.PRG opens B itself before it calls OWN, so it runs alike under A and under
  // B and the second call is `[see 3]`. In the second case MID.PRG names no library procedure, but
  // its callee LEAF.PRG does, so dependence on the caller has to pass up through the calls and
  // both are walked twice. In the ADDITIVE case what matters is the exit: MID.PRG leaves B, A
  // after the first call and B alone after the second, so DO Q finds A's procedure first and Q.PRG
  // later.
  const Case cases[] = {
      {"a unit that sets its own library serves every caller",
       {{"MAIN.PRG", "SET PROCEDURE TO A\nDO W\nSET PROCEDURE TO B\nDO W\nDO OWN\n"},
        {"W.PRG", "DO PLAIN\nSET PROCEDURE TO B\nDO OWN\n"},
        {"PLAIN.PRG", ""},
        {"A.PRG", "PROCEDURE OWN\n"},
        {"B.PRG", "PROCEDURE OWN\n"}},
       "MAIN.PRG\n     A.PRG (PROC)\n     W.PRG\n          PLAIN.PRG\n          B.PRG (PROC)\n"
       "          OWN (PROC)\n     B.PRG (PROC)\n     W.PRG [see 3]\n     OWN (PROC) [see 6]\n"},
      {"reaching a library's procedure through an intermediate program",
       {{"MAIN.PRG", "SET PROC TO A\nDO MID\nSET PROC TO B\nDO MID\n"},
        {"MID.PRG", "DO LEAF\n"},
        {"LEAF.PRG", "DO P\n"},
        {"A.PRG", "PROCEDURE P\n"},
        {"B.PRG", "PROCEDURE P\n"}},
       "MAIN.PRG\n     A.PRG (PROC)\n     MID.PRG\n          LEAF.PRG\n               P (PROC)\n"
       "     B.PRG (PROC)\n     MID.PRG\n          LEAF.PRG\n               P (PROC)\n"},
      {"ADDITIVE puts a file in front of the caller's",
       {{"MAIN.PRG", "SET PROC TO A\nDO MID\nDO Q\nSET PROC TO\nDO MID\nDO Q\n"},
        {"MID.PRG", "SET PROC TO B ADDITIVE\n"},
        {"A.PRG", "PROCEDURE Q\n"},
        {"B.PRG", "PROCEDURE P\n"},
        {"Q.PRG", ""}},
       "MAIN.PRG\n     A.PRG (PROC)\n     MID.PRG\n          B.PRG (PROC)\n     Q (PROC)\n"
       "     MID.PRG\n          B.PRG (PROC)\n     Q.PRG\n"},
      {"a unit that may set a library leaves its own or the caller's",
       {{"MAIN.PRG", "SET PROC TO A\nDO MAY\nDO OWN\n"},
        {"MAY.PRG", "IF lNew\n  SET PROC TO B\nENDIF\n"},
        {"A.PRG", "PROCEDURE OWN\n"},
        {"B.PRG", "PROCEDURE OWN\n"}},
       "MAIN.PRG\n     A.PRG (PROC)\n     MAY.PRG\n          B.PRG (PROC)\n     OWN (PROC)\n"
       "     OWN (PROC)\n"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    for (const auto& [path, text] : c.files) files.addFile(path, text);
    const Built built = buildFrom(files);
    EXPECT_EQ(built.tree, c.tree) << c.what;
    // The check that makes sharing trustworthy for these units: one visit for several callers must
    // not lose an edge that a separate walk would have found.
    EXPECT_EQ(edgesOf(built.build.graph), edgesOf(perEntry(files).graph)) << c.what;
  }
}

// A unit reached again with the same procedure files is one visit, shown once; with other
// procedure files it is another visit and is shown again.
TEST(GraphBuilder, VisitsAreKeyedByTheProcedureFilesInEffect) {
  MemoryFileSystem files;
  // WORK.PRG is called five times: twice with no procedure file, twice under A and once under B.
  // That should come to three visits, with the two repeats cut to `[see 2]` and `[see 6]`.
  files.addFile("MAIN.PRG",
                "DO WORK\nDO WORK\nSET PROCEDURE TO A\nDO WORK\nDO WORK\n"
                "SET PROCEDURE TO B\nDO WORK\n");
  files.addFile("WORK.PRG", "DO HELP\n");
  // Added in lower case although MAIN.PRG writes A and B, so that the checks below can tell a path
  // on disk from a name as a program spells it.
  files.addFile("a.prg", "PROCEDURE HELP\n");
  // Unlike A's HELP this one calls DEEP, which makes the subtree under B visibly different from
  // the one under A.
  files.addFile("b.prg", "PROCEDURE HELP\nDO DEEP\n");
  files.addFile("DEEP.PRG", "");
  const Built built = buildFrom(files);
  EXPECT_EQ(built.tree,
            "MAIN.PRG\n"
            "     WORK.PRG\n"
            "          HELP.PRG (file not found)\n"
            "     WORK.PRG [see 2]\n"
            "     A.PRG (PROC)\n"
            "     WORK.PRG\n"
            "          HELP (PROC)\n"
            "     WORK.PRG [see 6]\n"
            "     B.PRG (PROC)\n"
            "     WORK.PRG\n"
            "          HELP (PROC)\n"
            "               DEEP.PRG\n");
  const CallGraph& graph = built.build.graph;
  // WORK under none, A and B: three visits of one unit; every file read once.
  const auto work = std::count_if(graph.visits.begin(), graph.visits.end(), [&](const Visit& v) {
    return nameOf(graph, v.unit) == "WORK.PRG";
  });
  EXPECT_EQ(work, 3);
  // Each visit keeps the procedure files it was entered with, as their paths on disk.
  std::vector<std::string> entered;
  for (const Visit& visit : graph.visits) {
    std::string files(nameOf(graph, visit.unit));
    // The visit keeps ids into the graph's string table, not text; each id is turned back into a
    // path here.
    for (const StringTable::Id path : visit.procedureFiles) {
      files.append(" ").append(graph.strings.text(path));
    }
    entered.push_back(files);
  }
  // The visits stand in the order they were first walked. Both HELP visits list no procedure file
  // although a.prg or b.prg was in effect: neither makes a call that a procedure file answers, so
  // the files aren't part of what identifies the visit. WORK.PRG does depend on them and so lists
  // them.
  EXPECT_EQ(entered, (std::vector<std::string>{"MAIN.PRG", "WORK.PRG", "WORK.PRG a.prg", "HELP",
                                               "WORK.PRG b.prg", "HELP", "DEEP.PRG"}));
  for (const char* path : {"MAIN.PRG", "WORK.PRG", "a.prg", "b.prg", "DEEP.PRG"}) {
    // Three visits of WORK.PRG share one reading of its source. The lower-case paths are needed
    // because the count compares exact spellings.
    EXPECT_EQ(opensOf(files, path), 1u) << path;
  }
  // The same statement resolved two ways is two edges.
  const auto helpEdges = std::count_if(graph.edges.begin(), graph.edges.end(), [&](const Edge& e) {
    return nameOf(graph, e.from) == "WORK.PRG";
  });
  // The three edges come from the single statement DO HELP: one to the missing HELP.PRG, one to
  // the HELP of a.prg and one to the HELP of b.prg.
  EXPECT_EQ(helpEdges, 3);
}

// A unit none of whose calls (nor its callees', up to their own SET PROCEDURE) can reach a
// procedure file runs the same under any of them: one visit, so the tree stays the graph's
// size when many programs set procedure files of their own.
TEST(GraphBuilder, AUnitThatNoProcedureFileReachesIsOneVisit) {
  MemoryFileSystem files;
  // W.PRG is entered under A first and under B afterwards. Both files define OWN, so W.PRG would
  // need two visits if its own DO OWN could see the caller's list.
  files.addFile("MAIN.PRG", "SET PROCEDURE TO A\nDO W\nSET PROCEDURE TO B\nDO W\nDO OWN\n");
  // The order matters: DO PLAIN runs under the caller's files, but DO OWN comes after the unit's
  // own SET PROCEDURE and so finds B's procedure whoever called.
  files.addFile("W.PRG", "DO PLAIN\nSET PROCEDURE TO B\nDO OWN\n");
  // The call back into W.PRG makes a cycle, so whether W.PRG depends on its caller can't be
  // settled by looking at its callees first. The cycle must still come out as independent.
  files.addFile("PLAIN.PRG", "DO W\n");
  files.addFile("A.PRG", "PROCEDURE OWN\n");
  files.addFile("B.PRG", "PROCEDURE OWN\n");
  EXPECT_EQ(buildFrom(files).tree,
            "MAIN.PRG\n"
            "     A.PRG (PROC)\n"
            "     W.PRG\n"
            "          PLAIN.PRG\n"
            "               W.PRG (recursive)\n"
            "          B.PRG (PROC)\n"
            "          OWN (PROC)\n"
            "     B.PRG (PROC)\n"
            "     W.PRG [see 3]\n"
            "     OWN (PROC) [see 7]\n");
}

// A DO of a procedure of its own file, or of a procedure file its unit has set itself, runs
// that procedure whatever the caller set: no program file of its name is looked for. A DO
// whose unit runs under procedure files set by a caller is looked for.
TEST(GraphBuilder, ADoThatRunsAProcedureSetInItsUnitLooksForNoProgramFile) {
  MemoryFileSystem files;
  // Each name meets a different rule: LOCAL is a procedure of the file itself, OPENDB comes from
  // LIB and is still found after MORE is added in front, and EXTRA comes from MORE until CLOSE
  // PROCEDURE, after which only the program file is left.
  files.addFile("MAIN.PRG",
                "DO LOCAL\nSET PROCEDURE TO LIB\nDO OPENDB\nSET PROCEDURE TO MORE ADDITIVE\n"
                "DO EXTRA\nDO OPENDB\nDO W\nCLOSE PROCEDURE\nDO EXTRA\n"
                "PROCEDURE LOCAL\n");
  files.addFile("W.PRG", "DO OPENDB\n");
  files.addFile("LIB.PRG", "PROCEDURE OPENDB\n");
  files.addFile("MORE.PRG", "PROCEDURE EXTRA\n");
  // Program files with the names of the procedures. They exist so that a needless search would
  // succeed and leave a trace in the logs checked below.
  for (const char* shadowed : {"LOCAL.PRG", "OPENDB.PRG", "EXTRA.PRG"}) {
    files.addFile(shadowed, "\n");
  }
  // The call in W.PRG still ends at LIB's procedure, `[see 4]`, although OPENDB.PRG is read for
  // it: looking for the program file must not change which target wins.
  EXPECT_EQ(buildFrom(files).tree,
            "MAIN.PRG\n"
            "     LOCAL (PROC)\n"
            "     LIB.PRG (PROC)\n"
            "     OPENDB (PROC)\n"
            "     MORE.PRG (PROC)\n"
            "     EXTRA (PROC)\n"
            "     OPENDB (PROC) [see 4]\n"
            "     W.PRG\n"
            "          OPENDB (PROC) [see 4]\n"
            "     EXTRA.PRG\n");
  const auto& resolved = files.resolved();
  // Asks the log of resolved names and not that of opened files, because a search that is resolved
  // but leads to no open would already break the rule.
  EXPECT_EQ(std::count(resolved.begin(), resolved.end(), "LOCAL.PRG"), 0);
  EXPECT_EQ(opensOf(files, "OPENDB.PRG"), 1u);  // for W, whose caller set LIB
  EXPECT_EQ(opensOf(files, "EXTRA.PRG"), 1u);   // after CLOSE PROCEDURE
}

// Names one file as a program in three spellings, as the file of a DO ... IN and as a procedure
// file, and expects one open for the lot. What has been read must be remembered by the file found,
// not by the name written.
TEST(GraphBuilder, EachFileIsReadOnceHoweverItIsNamed) {
  MemoryFileSystem files;
  files.addFile("MAIN.PRG",
                "DO SUB\nDO sub\nDO Sub.prg\nDO SUB IN SUB\nSET PROC TO SUB\n"
                "REPORT FORM R\nREPORT FORM r\n");
  // The procedure has the name of its file, so `DO SUB IN SUB` has something to find. Its DO MAIN
  // leads back to the start, which must not be read again either.
  files.addFile("sub.prg", "PROCEDURE SUB\nDO MAIN\n");
  files.addFile("R.FRM", "");
  const Built built = buildFrom(files);
  EXPECT_FALSE(built.build.failure);
  EXPECT_EQ(opensOf(files, "MAIN.PRG"), 1u);
  EXPECT_EQ(opensOf(files, "sub.prg"), 1u);
  // MAIN.PRG and sub.prg are the only files opened, although R.FRM exists and is named twice.
  EXPECT_EQ(files.opened().size(), 2u);  // forms are looked for, never opened
  EXPECT_EQ(files.openHandles(), 0);
  // Each name as looked for is resolved once.
  for (const std::string& path : files.resolved()) {
    // A repeated search for the same spelling would raise its count to 2. Different spellings of
    // one file are separate entries and may each occur once.
    EXPECT_EQ(std::count(files.resolved().begin(), files.resolved().end(), path), 1) << path;
  }
}

// One file is one node, but each item shows the file as its own statement spells it; a
// procedure is shown as its heading spells it.
TEST(GraphBuilder, EachItemAsItsStatementSpellsIt) {
  MemoryFileSystem files;
  // Case differs on purpose between statements, headings and names on disk. `DO beep` and `DO
  // BEEP` both show `Beep`, as the heading in LIB.PRG has it, while `Lib` and `LIB` or `Gone` and
  // `GONE` keep the spelling of their own statement. The extension added to a name is in capitals
  // even where the file on disk is `Menu.prg`.
  files.addFile("MAIN.PRG",
                "SET PROCEDURE TO Lib\nDO Menu\nDO beep\nSET PROC TO LIB\nDO Gone\nDO GONE\n"
                "DO x IN lib\nDO y IN Nolib\nDO Y IN NOLIB\n");
  files.addFile("Menu.prg", "do menu\nREPORT FORM Rep\nREPORT FORM REP\nDO BEEP\n");
  files.addFile("LIB.PRG", "PROCEDURE Beep\nPROCEDURE X\n");
  files.addFile("rep.frm", "");
  EXPECT_EQ(buildFrom(files).tree,
            "MAIN.PRG\n"
            "     Lib.PRG (PROC)\n"
            "     Menu.PRG\n"
            "          menu.PRG (recursive)\n"
            "          Rep.FRM\n"
            "          REP.FRM\n"
            "          Beep (PROC)\n"
            "     Beep (PROC) [see 7]\n"
            "     LIB.PRG (PROC)\n"
            "     Gone.PRG (file not found)\n"
            "     GONE.PRG (file not found)\n"
            "     X (PROC)\n"
            "     Nolib.PRG (file not found)\n"
            "     NOLIB.PRG (file not found)\n");
}

// A chain in which each program calls the next. A walk that used one stack frame of the process
// for each call would be likely to overflow the stack at this depth, so this guards the use of an
// explicit stack.
TEST(GraphBuilder, ACallDepthOfAHundredThousand) {
  MemoryFileSystem files;
  constexpr int kDepth = 100000;
  for (int i = 0; i < kDepth; ++i) {
    // The last program ends the chain. Each file holds exactly one line, which is why the count of
    // lines read below must equal the depth.
    files.addFile("P" + std::to_string(i) + ".PRG",
                  i + 1 < kDepth ? "DO P" + std::to_string(i + 1) + "\n" : "RETURN\n");
  }
  // Calls buildCallGraph directly and not buildFrom, which would render the tree: at five spaces a
  // level, 100000 levels need about 25 billion bytes of indentation alone.
  const GraphBuild build = buildCallGraph(files, std::vector<StartProgram>{{"P0.PRG", ""}});
  ASSERT_FALSE(build.failure);
  EXPECT_EQ(build.graph.visits.size(), static_cast<std::size_t>(kDepth));
  EXPECT_EQ(build.graph.linesRead, static_cast<std::uint64_t>(kDepth));
  // Its tree is quadratic in size (the indentation): the walk is tried on the graph alone.
  EXPECT_EQ(build.graph.visits.back().steps.size(), 0u);
  // Visits are numbered in the order they are entered, so the one step of visit 0 (P0) leads to
  // visit 1 (P1). `at` throws if the step is absent instead of reading past the end.
  EXPECT_EQ(build.graph.visits.front().steps.at(0).target, 1u);
}

// Renders one graph shape both ways. Without `full` the second DO A is cut to `[see 2]`; with it
// the subtree of A is written again. A call back to a unit still open above it is cut in both, as
// the tree would otherwise have no end.
TEST(GraphBuilder, RecursionIsCutAndFullRepeatsSubtrees) {
  MemoryFileSystem files;
  files.addFile("MAIN.PRG", "DO A\nDO A\nDO MAIN\n");
  files.addFile("A.PRG", "DO B\nDO A\n");
  // Closes a cycle of three programs, MAIN, A and B, besides the direct calls of A and MAIN to
  // themselves.
  files.addFile("B.PRG", "DO MAIN\n");
  EXPECT_EQ(buildFrom(files).tree,
            "MAIN.PRG\n     A.PRG\n          B.PRG\n               MAIN.PRG (recursive)\n"
            "          A.PRG (recursive)\n     A.PRG [see 2]\n     MAIN.PRG (recursive)\n");
  EXPECT_EQ(buildFrom(files, {StartProgram{"MAIN.PRG", ""}}, true).tree,
            "MAIN.PRG\n     A.PRG\n          B.PRG\n               MAIN.PRG (recursive)\n"
            "          A.PRG (recursive)\n     A.PRG\n          B.PRG\n"
            "               MAIN.PRG (recursive)\n          A.PRG (recursive)\n"
            "     MAIN.PRG (recursive)\n");
}

// The second member of the start is put in front of the names its programs use, so DO MENU means
// app/MENU.PRG.
TEST(GraphBuilder, NamesAreLookedUpUnderTheStartsPrefix) {
  MemoryFileSystem files;
  files.addFile("app/MAIN.PRG", "DO MENU\n");
  files.addFile("app/MENU.PRG", "");
  // A decoy in the root folder: if the prefix were dropped, ELSEWHERE would turn up in the tree.
  files.addFile("MENU.PRG", "DO ELSEWHERE\n");
  const Built built = buildFrom(files, {StartProgram{"app/MAIN.PRG", "app/"}});
  // The start is shown by its path as given, its callees by name without the prefix.
  EXPECT_EQ(built.tree, "app/MAIN.PRG\n     MENU.PRG\n");
  EXPECT_EQ(built.build.graph.foldersReached, std::vector<std::string>{"app/"});
}

// An #include is looked for in the including file's folder, then in the start's; <x> only in
// the start's. Each is one edge to the file found, or to the name that found none.
TEST(GraphBuilder, IncludesAreFoundFromTheIncludingFile) {
  MemoryFileSystem files;
  files.addFile("app/MAIN.PRG", "#include \"lib/a.prg\"\nDO X\n");
  // inkey.ch and hbclass.ch, which the application does not hold, are the compiler's own; its
  // own common.ch is read.
  files.addFile("app/lib/a.prg",
                "#include \"h\"\n#include <s.ch>\n#include \"t.ch\"\n#include \"no.ch\"\n"
                "#include \"inkey.ch\"\n#include <HbClass.ch>\n#include \"common\"\n");
  // Pairs of files show which folder is searched first. `h` is in both and must come from app/lib,
  // the includer's folder; `s.ch` is in both as well, but the angle brackets send it to app;
  // `t.ch` is only in app, so a quoted name falls back there. `h` and `common` have no extension
  // and are found with .ch added, the latter as COMMON.CH.
  for (const char* path :
       {"app/lib/h.ch", "app/h.ch", "app/lib/s.ch", "app/s.ch", "app/t.ch", "app/COMMON.CH"}) {
    files.addFile(path, "");
  }
  files.addFile("app/X.PRG", "");
  GraphBuildOptions options;
  options.dialect = Dialect::kClipper;
  const std::vector<StartProgram> starts{StartProgram{"app/MAIN.PRG", "app/"}};
  const GraphBuild built = buildCallGraph(files, starts, options);
  ASSERT_FALSE(built.failure);
  std::vector<std::string> included;
  for (const Edge& edge : built.graph.edges) {
    // Leaves out the edge of DO X, which is a call.
    if (edge.kind != EdgeKind::kInclude) continue;
    const auto path = pathOf(built.graph, edge.to);
    // A target without a path is one that no folder held. It keeps the name it was included by,
    // here no.ch.
    included.push_back(path ? std::string(*path)
                            : std::string(nameOf(built.graph, edge.to)) + " missing");
  }
  // Compared unsorted, so the edges must also come in the order of the #include lines. inkey.ch
  // and HbClass.ch have no entry at all, not even as missing.
  EXPECT_EQ(included, (std::vector<std::string>{"app/lib/a.prg", "app/lib/h.ch", "app/s.ch",
                                                "app/t.ch", "no.ch missing", "app/COMMON.CH"}));
}

// A Clipper user command that calls functions is a call where a statement is written with
// it: one a .CH defines (directly or through a .CH it includes), from the #include on, or one
// the file defines before the statement; a #translate of a name and `(` in any expression.
TEST(GraphBuilder, UserCommandsCallWhatTheirResultCalls) {
  struct Case {
    const char* what;
    const char* main;
    std::vector<std::string> calls;  // the edges to LIB.PRG's functions, as edgesOf writes them
  };
  const std::string lib = "FUNCTION ClearLine\nRETURN 1\nFUNCTION Lookup\nRETURN 2\n";
  // Taken from the enum, so that the expected strings follow edgesOf if the kinds are renumbered.
  const int function = static_cast<int>(EdgeKind::kCall);
  // Builds the string edgesOf gives for a call from MAIN.PRG. The line is that of the statement
  // using the command, not that of its definition in the .CH.
  const auto call = [&](const char* name, int line) {
    return std::string("MAIN.PRG > ") + name + " " + std::to_string(function) + " " +
           std::to_string(line);
  };
  const Case cases[] = {
      {"a command of an included .CH",
       "? 1\n#include \"stock.ch\"\nclea stat\n",
       {call("ClearLine", 3)}},
      {"a .CH's .CH", "#include \"outer.ch\"\nCLEAR STATUS\n", {call("ClearLine", 2)}},
      {"a .CH that includes itself",
       "#include \"loop.ch\"\nCLEAR STATUS\n",
       {call("ClearLine", 2)}},
      {"the words do not match", "#include \"stock.ch\"\nCLEAR SCREEN\nCLEAR\nSTATUS\n", {}},
      {"before the #include", "CLEAR STATUS\n#include \"stock.ch\"\n", {}},
      {"a command of the file itself",
       "CLEAR STATUS\n#xcommand CLEAR STATUS => ClearLine( 24 )\n? 1\nCLEAR STATUS\n",
       {call("ClearLine", 4)}},
      {"a translate in an expression",
       "#include \"stock.ch\"\nIF x .AND. !IsEmpty( y )\nENDIF\n",
       {call("Lookup", 2)}},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    files.addFile("MAIN.PRG", c.main);
    files.addFile("stock.ch",
                  "#command CLEAR STATUS => ClearLine( 24 )\n"
                  "#translate ISEMPTY( <x> ) => ( Empty( <x> ) .OR. Lookup( <x> ) )\n");
    files.addFile("outer.ch", "#include \"stock.ch\"\n");
    // Includes itself before defining its command. Collecting the definitions must stop at the
    // repeated file and still take the line after it.
    files.addFile("loop.ch", "#include \"loop.ch\"\n#command CLEAR STATUS => ClearLine( 24 )\n");
    files.addFile("LIB.PRG", lib);
    const Built built = buildIn(Dialect::kClipper, files);
    ASSERT_FALSE(built.build.failure) << c.what;
    std::vector<std::string> calls;
    for (const std::string& edge : edgesOf(built.build.graph)) {
      // Drops the other edges, such as those to the included files, so that a case lists only the
      // calls its commands make.
      if (edge.find("ClearLine") != std::string::npos || edge.find("Lookup") != std::string::npos) {
        calls.push_back(edge);
      }
    }
    EXPECT_EQ(calls, c.calls) << c.what << "\n" << built.tree;
  }
}

// An included .PRG is compiled as part of the file that includes it: its calls find that
// file's functions, its statics too, before any other file's.
TEST(GraphBuilder, AnIncludedFileCallsTheStaticsOfTheFileThatIncludesIt) {
  MemoryFileSystem files;
  // Calc exists twice: as a static function here and as a public one in OTHER.PRG. FROMMAIN and
  // FROMOTHER show which of them the call in part.prg reached.
  files.addFile("MAIN.PRG",
                "#include \"part.prg\"\nFUNCTION Main\nHelper()\nRETURN NIL\n"
                "STATIC FUNCTION Calc\nDO FROMMAIN\nRETURN 1\n");
  files.addFile("part.prg", "FUNCTION Helper\nx := Calc()\nRETURN x\n");
  files.addFile("OTHER.PRG", "FUNCTION Calc\nDO FROMOTHER\nRETURN 2\n");
  files.addFile("FROMMAIN.PRG", "");
  files.addFile("FROMOTHER.PRG", "");
  const Built built = buildIn(Dialect::kClipper, files);
  ASSERT_FALSE(built.build.failure);
  // The indentation fixes the place as well as the name: Calc two levels down, as a callee of
  // Helper, with FROMMAIN.PRG directly below it.
  EXPECT_NE(built.tree.find("          Calc (PROC)\n               FROMMAIN.PRG\n"),
            std::string::npos)
      << built.tree;
  EXPECT_EQ(built.tree.find("FROMOTHER"), std::string::npos) << built.tree;
}

// A Clipper start whose code is all in its functions starts at the first of them: #includes,
// REQUESTs, #defines and file-wide STATICs before it are declarations. Code before it is the
// program's own main body, which runs instead.
TEST(GraphBuilder, AClipperStartOfFunctionsAloneRunsTheFirst) {
  struct Case {
    const char* what;
    const char* top;
    bool runsMain;
  };
  // In the second case Setup() is a statement outside any function, so the file has a main body.
  // That body runs instead of PROCEDURE Main, and since it doesn't call Main, Work is not reached.
  const Case cases[] = {
      {"declarations only",
       "#include \"app.ch\"\n#define TITLE \"x\"\nREQUEST DBFCDX, Kept\nSTATIC aList := {}\n",
       true},
      {"code before the first function", "REQUEST Kept\nSetup()\n", false},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    files.addFile("MAIN.PRG", std::string(c.top) + "PROCEDURE Main\nWork()\nRETURN\n");
    // Empty, so the #include resolves but adds neither code nor definitions.
    files.addFile("app.ch", "");
    files.addFile("LIB.PRG",
                  "FUNCTION Work\nRETURN 1\nFUNCTION Kept\nRETURN 2\nFUNCTION Setup\nRETURN 3\n");
    const Built built = buildIn(Dialect::kClipper, files);
    ASSERT_FALSE(built.build.failure) << c.what;
    // Compares presence with `runsMain`, so the second case requires Work to be absent, not merely
    // allows it.
    EXPECT_EQ(built.tree.find("Work (PROC)") != std::string::npos, c.runsMain) << c.what << "\n"
                                                                               << built.tree;
    // REQUEST names Kept in both cases, and that alone reaches it, whether or not Main runs.
    EXPECT_NE(built.tree.find("Kept (PROC)"), std::string::npos) << c.what << "\n" << built.tree;
  }
}

// Clipper compiles SET FORMAT TO name as a call of the function `name`: the application's
// (its file's own, or a global) where it has one, else the file name.FMT. Other dialects read
// a format file only.
TEST(GraphBuilder, AClipperFormatIsTheProcedureOfItsName) {
  MemoryFileSystem files;
  // The three formats cover the three outcomes: Scr is a static procedure of this file, Other a
  // public one in LIB.PRG, which no statement names, and Plain is defined nowhere and so falls
  // back to a missing Plain.FMT.
  files.addFile("MAIN.PRG",
                "FUNCTION Main\nSET FORMAT TO Scr\nSET FORMAT TO Other\nSET FORMAT TO Plain\n"
                "RETURN NIL\nSTATIC PROCEDURE Scr\nDO FROMSCR\nRETURN\n");
  files.addFile("LIB.PRG", "PROCEDURE Other\nRETURN\n");
  files.addFile("FROMSCR.PRG", "");
  const Built clipper = buildIn(Dialect::kClipper, files);
  ASSERT_FALSE(clipper.build.failure);
  EXPECT_EQ(clipper.tree,
            "MAIN.PRG\n     Scr (PROC)\n          FROMSCR.PRG\n     Other (PROC)\n"
            "     Plain.FMT (file not found)\n");
  MemoryFileSystem fox;
  // The procedure Scr is in the same file, yet FoxPro must pass over it and look for Scr.FMT.
  fox.addFile("MAIN.PRG", "SET FORMAT TO Scr\nPROCEDURE Scr\nRETURN\n");
  EXPECT_EQ(buildIn(Dialect::kFoxPro, fox).tree, "MAIN.PRG\n     Scr.FMT (file not found)\n");
}

// Clipper's and Harbour's own blocks end paths where they do: an EXIT of a SWITCH leaves the
// SWITCH, not the loop around it; a bare END closes the innermost block, a WITH OBJECT's too;
// a BREAK may reach RECOVER from anywhere in the sequence. Every unit below is reached.
TEST(GraphBuilder, ClipperBlocksEndWhereTheyDo) {
  struct Case {
    const char* what;
    const char* main;
  };
  // In the first case the branches leave by EXIT, EXIT and QUIT. Were EXIT taken to leave the
  // loop, no path would come to C() after END SWITCH. D() must be reached too, so a loop counts as
  // one that may end even when its condition is .T. In the sequence cases a body that quits or
  // returns still lets RECOVER or ALWAYS run, since a BREAK or the return itself may lead there.
  const Case cases[] = {
      {"SWITCH in a loop",
       "DO WHILE .T.\n SWITCH n\n CASE 1\n  A()\n  EXIT\n CASE 2\n  B()\n  EXIT\n"
       " OTHERWISE\n  QUIT\n END SWITCH\n C()\nENDDO\nD()\n"},
      {"bare END closing an IF in a loop",
       "DO WHILE .T.\n IF n == 0\n  EXIT\n END\n A()\n B()\n C()\nEND\nD()\n"},
      {"BEGIN SEQUENCE whose body ends the run",
       "BEGIN SEQUENCE\n A()\n QUIT\nRECOVER USING e\n B()\nEND SEQUENCE\nC()\nD()\n"},
      {"ALWAYS after a body that returns",
       "BEGIN SEQUENCE\n A()\n B()\n RETURN\nALWAYS\n C()\nEND\nD()\n"},
      {"WITH OBJECT's END inside an IF",
       "IF lShow\n WITH OBJECT o\n  A()\n END\n B()\n RETURN\nENDIF\nC()\nD()\n"},
      {"SWITCH in a FOR",
       "FOR i := 1 TO 3\n SWITCH i\n CASE 1\n  A()\n  EXIT\n CASE 2\n  EXIT\n END\n"
       " B()\nNEXT\nC()\nD()\n"},
      {"TRY whose body ends the run, CATCH and FINALLY",
       "TRY\n A()\n QUIT\nCATCH oErr\n B()\nFINALLY\n C()\nEND\nD()\n"},
      {"xHarbour's DEFAULT is a SWITCH's OTHERWISE",
       "SWITCH n\nCASE 1\n A()\n RETURN\nDEFAULT\n B()\nEND\nC()\nD()\n"},
      {"END closes a WHILE, not the IF around it",
       "IF lGo\n WHILE x\n  A()\n END\n RETURN\nENDIF\nB()\nC()\nD()\n"},
      {"WHILE and FOR EACH closed by END and NEXT",
       "WHILE .T.\n FOR EACH x IN aList\n  IF x\n   EXIT\n  ENDIF\n  A()\n NEXT\n B()\n"
       " EXIT\nEND\nC()\nD()\n"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    // Each snippet becomes the body of the first function, where a Clipper start without code of
    // its own begins to run.
    files.addFile("MAIN.PRG", std::string("FUNCTION Main\n") + c.main + "RETURN NIL\n");
    files.addFile("LIB.PRG",
                  "FUNCTION A\nRETURN 1\nFUNCTION B\nRETURN 2\nFUNCTION C\nRETURN 3\n"
                  "FUNCTION D\nRETURN 4\n");
    const Built built = buildIn(Dialect::kClipper, files);
    ASSERT_FALSE(built.build.failure) << c.what;
    for (const char* unit : {"A", "B", "C", "D"}) {
      // The line end right after `(PROC)` matches the place where a unit is shown in full; a `[see
      // N]` repeat would not match.
      EXPECT_NE(built.tree.find("     " + std::string(unit) + " (PROC)\n"), std::string::npos)
          << c.what << ": " << unit << "\n"
          << built.tree;
    }
    // Reaching the four units could also be luck if an END closed the wrong block. A count of 0
    // shows that the block openers and closers were paired to the end.
    EXPECT_EQ(built.build.graph.unbalancedUnits, 0u) << c.what;
  }
  // A CASE after an EXIT of a loop (no SWITCH) is still a dead end.
  MemoryFileSystem files;
  // The counterpart to the cases above: A() directly after an EXIT can't run and must be absent,
  // which shows that the units found above were not found simply because dead code is followed.
  files.addFile("MAIN.PRG", "FUNCTION Main\nDO WHILE .T.\n EXIT\n A()\nENDDO\nRETURN NIL\n");
  files.addFile("LIB.PRG", "FUNCTION A\nRETURN 1\n");
  EXPECT_EQ(buildIn(Dialect::kClipper, files).tree.find("A (PROC)"), std::string::npos);
}

// Harbour's classes: a declaration is its class function's unit, which reaches its methods'
// bodies (`Class:method`) and its parent's class function; messages to Self and Super reach
// the methods they name, others none.
TEST(GraphBuilder, HarbourClassesReachTheirMethods) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> files;
    const char* tree;
  };
  // In the first case `::Show()` reaches TCust:Show, while `o:Helper()` goes to an object of
  // unknown class and `::Gone()` to a method that doesn't exist, so neither gives an item; nor
  // does the Init() of the DATA line, though the inline Total( ) of the second case does. In the
  // case of the nearest ancestor, TC inherits TB and TX: Show is looked for in TB, then in TB's
  // parent TA, where the ACCESS answers before TX is tried, and Mark is found only in TX.
  const Case cases[] = {
      {"methods after ENDCLASS, one calling a static function and an own method",
       {{"MAIN.PRG",
         "PROCEDURE Main\n o := TCust():New( 1 )\n o:Helper()\n RETURN\n"
         "CLASS TCust\n DATA n INIT Init()\n METHOD New( n ) CONSTRUCTOR\n METHOD Show\n"
         "ENDCLASS\n"
         "METHOD New( n )\n ::n := n\n ::Show()\n ::Gone()\n RETURN Self\n"
         "METHOD Show\n Helper()\n RETURN NIL\n"
         "STATIC FUNCTION Helper\nRETURN NIL\nFUNCTION Init\nRETURN 0\n"}},
       "MAIN.PRG\n     TCust (PROC)\n          TCust:New (PROC)\n               TCust:Show (PROC)\n"
       "                    Helper (PROC)\n          TCust:Show (PROC) [see 4]\n"},
      {"METHOD ... CLASS names the class; the parent reached through its class function",
       {{"MAIN.PRG", "TCust():Print()\nRETURN\n"},
        {"CUST.PRG",
         "create class TCust inherit TBase, TBrowse\n method Print\n"
         " message Out method Print\n method Count inline Total( ::aRows )\nend class\n"
         "method Print() class TCust\n Super:Print()\n self:Print()\nreturn nil\n"
         "function Total( a )\nreturn 0\n"},
        {"BASE.PRG",
         "CLASS TBase\n METHOD Print\n METHOD Spare\nENDCLASS\n"
         "METHOD Print CLASS TBase\n Out()\nRETURN NIL\nMETHOD Spare CLASS TBase\nRETURN NIL\n"
         "FUNCTION Out\nRETURN NIL\n"}},
       "MAIN.PRG\n     TCust (PROC)\n          TBase (PROC)\n               TBase:Print (PROC)\n"
       "                    Out (PROC)\n               TBase:Spare (PROC)\n"
       "          TCust:Print (PROC)\n               TBase:Print (PROC) [see 4]\n"
       "               TCust:Print (PROC) (recursive)\n          TCust:Print (PROC) [see 7]\n"
       "          Total (PROC)\n"},
      {"a STATIC CLASS and its methods are its file's own",
       {{"MAIN.PRG",
         "TLocal()\nTOwn():Run()\nTSub():Go()\nRETURN\n"
         "CLASS TSub FROM TLocal\n METHOD Go\nENDCLASS\nMETHOD Go\n Super:Run()\nRETURN NIL\n"},
        {"LOCAL.PRG",
         "STATIC CLASS TLocal\n METHOD Run\nENDCLASS\nMETHOD Run\nRETURN NIL\n"
         "FUNCTION TOwn\nRETURN TLocal()\n"}},
       "MAIN.PRG\n     TOwn (PROC)\n          TLocal (PROC)\n               TLocal:Run (PROC)\n"
       "     TSub (PROC)\n          TSub:Go (PROC)\n"},
      {"a declaration left open ends at a heading; one left open at the end fails nothing",
       {{"MAIN.PRG",
         "A()\nB()\nRETURN\nCLASS TA\n METHOD Go\nFUNCTION A\n Go()\nRETURN 1\n"
         "FUNCTION Go\nRETURN 1\n"},
        {"B.PRG", "FUNCTION B\nRETURN TB()\nCLASS TB\n METHOD Run\nMETHOD Run\n Go()\n"}},
       "MAIN.PRG\n     A (PROC)\n          Go (PROC)\n     B (PROC)\n          TB (PROC)\n"},
      {"a method a class has not is its nearest ancestor's, depth first; none where none has it",
       {{"MAIN.PRG",
         "TC():Go()\nRETURN\n"
         "CLASS TC FROM TB, TX\n METHOD Go\nENDCLASS\nMETHOD Go\n ::Show()\n Self:Gone()\n"
         " ::Mark()\nRETURN NIL\n"},
        {"BASE.PRG",
         "CLASS TB FROM TA\nENDCLASS\nCLASS TA\nENDCLASS\nACCESS Show CLASS TA\nRETURN 1\n"
         "CLASS TX\nENDCLASS\nMETHOD Show CLASS TX\nRETURN 2\nMETHOD Mark CLASS TX\nRETURN 3\n"}},
       "MAIN.PRG\n     TC (PROC)\n          TB (PROC)\n               TA (PROC)\n"
       "          TX (PROC)\n          TC:Go (PROC)\n               TA:Show (PROC)\n"
       "               TX:Mark (PROC)\n"},
      {"Super: past a parent that has not the method",
       {{"MAIN.PRG",
         "TC():Run()\nRETURN\nCLASS TC FROM TB\n METHOD Run\nENDCLASS\n"
         "METHOD Run\n Super:Run()\nRETURN NIL\nCLASS TB FROM TA\nENDCLASS\n"
         "CLASS TA\nENDCLASS\nMETHOD PROCEDURE Run CLASS TA\n Out()\nRETURN\n"
         "FUNCTION Out\nRETURN NIL\n"}},
       "MAIN.PRG\n     TC (PROC)\n          TB (PROC)\n               TA (PROC)\n"
       "          TC:Run (PROC)\n               TA:Run (PROC)\n                    Out (PROC)\n"},
      {"a METHOD of no class begins no unit, and its parameters are no calls",
       {{"MAIN.PRG",
         "A()\nRETURN\nFUNCTION A\nMETHOD Go( A() )\n B()\nRETURN 1\nFUNCTION B\nRETURN 2\n"}},
       "MAIN.PRG\n     A (PROC)\n          B (PROC)\n"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    for (const auto& [path, text] : c.files) files.addFile(path, text);
    const Built built = buildIn(Dialect::kClipper, files);
    ASSERT_FALSE(built.build.failure) << c.what;
    EXPECT_EQ(built.tree, c.tree) << c.what;
    // A message to a method there is none of (`::Gone()`) is looked for as no file.
    for (const auto* asked : {&files.opened(), &files.probed(), &files.resolved()}) {
      // Methods are named `Class:method`, and no source here writes a drive letter, so a colon in
      // a logged path would mean that a method name had been tried as a file.
      for (const std::string& path : *asked) EXPECT_EQ(path.find(':'), std::string::npos) << path;
    }
  }
}

// A start that can't be found is a failure of the build, unlike a missing callee, which is only an
// item in the tree. A file that exists but can't be read is a failure wherever it is called from.
TEST(GraphBuilder, FailuresNameTheFile) {
  {
    MemoryFileSystem files;
    const GraphBuild build = buildCallGraph(files, std::vector<StartProgram>{{"MAIN.PRG", ""}});
    // ASSERT, because the next lines read through the optional.
    ASSERT_TRUE(build.failure);
    EXPECT_EQ(build.failure->path, "MAIN.PRG");
    EXPECT_EQ(build.failure->error, FsError::kNotFound);
  }
  {  // a later start that names no file
    MemoryFileSystem files;
    files.addFile("MAIN.PRG", "DO SUB\n");
    files.addFile("SUB.PRG", "DO MAIN\n");
    // The first start builds without trouble, so the failure must carry the path of the second
    // start and not of the file read last.
    const GraphBuild build =
        buildCallGraph(files, std::vector<StartProgram>{{"MAIN.PRG", ""}, {"NOSUCH.PRG", ""}});
    ASSERT_TRUE(build.failure);
    EXPECT_EQ(build.failure->path, "NOSUCH.PRG");
    EXPECT_EQ(build.failure->error, FsError::kNotFound);
  }
  // MAIN.PRG takes an open, two reads and a close; then SUB.PRG's open fails, or its read.
  for (const int operation : {4, 5}) {
    MemoryFileSystem files;
    files.addFile("MAIN.PRG", "DO SUB\n");
    files.addFile("SUB.PRG", "RETURN\n");
    // Operations count from 0: MAIN.PRG uses 0 to 3, so 4 is SUB.PRG's open and 5 its first read.
    // A change in how many operations it takes to read a file would shift these numbers.
    files.inject({operation, FsError::kMedia});
    const GraphBuild build = buildCallGraph(files, std::vector<StartProgram>{{"MAIN.PRG", ""}});
    ASSERT_TRUE(build.failure) << operation;
    EXPECT_EQ(build.failure->path, "SUB.PRG") << operation;
    EXPECT_EQ(build.failure->error, FsError::kMedia) << operation;
    // When the read fails SUB.PRG is already open, so the error path has to close it.
    EXPECT_EQ(files.openHandles(), 0) << operation;
  }
}

// A FoxPro report's table runs the functions its expressions call (custlist.frx's WINDOWS
// records: fullname(), showbal(), startbal()) where REPORT FORM stands, under the procedure files
// in effect, and what they set holds after it. A bad table is a leaf, and the run goes on;
// dBase III reads no table, even one named with its extension.
TEST(GraphBuilder, AReportTableRunsTheFunctionsItsExpressionsCall) {
  const auto& tables = testing::tableFixtures();
  struct Case {
    const char* what;
    const char* table;
    const char* memo;
    const char* tree;
    // The two defaulted members come last, so the FoxPro cases can leave them out.
    Dialect dialect = Dialect::kFoxPro;
    const char* main = "REPORT FORM custlist\nDO libproc\n";
  };
  // With the good table fullname() runs first and opens LIB, so the later startbal() is found
  // there, and so is libproc after the report. With the bad table none of the functions run, LIB
  // is never opened and libproc ends as a missing program. The dBase case writes the extension out
  // and keeps its spelling, `custlist.frx`.
  const Case cases[] = {
      {"a good table", "custlist.frx", "custlist.frt",
       "MAIN.PRG\n"
       "     custlist.FRX\n"
       "          fullname.PRG\n"
       "               LIB.PRG (PROC)\n"
       "          showbal.PRG\n"
       "          startbal (PROC)\n"
       "     libproc (PROC)\n"},
      {"a bad table", "broken/hdrlies.frx", "broken/hdrlies.frt",
       "MAIN.PRG\n"
       "     custlist.FRX\n"
       "     libproc.PRG (file not found)\n"},
      {"dBase III, which reads no table", "custlist.frx", "custlist.frt",
       "MAIN.PRG\n"
       "     custlist.frx\n"
       "     libproc.PRG (file not found)\n",
       Dialect::kDbase, "REPORT FORM custlist.frx\nDO libproc\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem files;
    files.addFile("MAIN.PRG", c.main);
    // Table and memo are stored under both spellings of their extensions with the same content, so
    // the result doesn't depend on which spelling a lookup picks.
    files.addFile("custlist.FRX", tables.at(c.table));
    files.addFile("custlist.frx", tables.at(c.table));
    files.addFile("custlist.frt", tables.at(c.memo));
    files.addFile("custlist.FRT", tables.at(c.memo));
    files.addFile("fullname.PRG", "SET PROCEDURE TO LIB\n");
    files.addFile("LIB.PRG", "PROCEDURE libproc\nRETURN\nFUNCTION startbal\nRETURN 0\n");
    files.addFile("showbal.PRG", "RETURN .T.\n");
    files.addFile("dosname.PRG", "* called by the DOS records, which are not read\n");
    const Built built = buildIn(c.dialect, files);
    const GraphBuild& build = built.build;
    // Holds for the bad table too: a table that can't be read must not fail the build.
    ASSERT_FALSE(build.failure);
    EXPECT_EQ(built.tree, c.tree);
    if (c.dialect == Dialect::kDbase) {
      // An empty list shows that dBase did not even try the table, which the tree alone can't
      // prove.
      EXPECT_TRUE(build.graph.tablePrograms.empty());
      continue;
    }
    ASSERT_EQ(build.graph.tablePrograms.size(), 1U);
    // The error is empty exactly for the good table. The std::string makes this a comparison of
    // characters; two `const char*` would compare addresses.
    EXPECT_EQ(build.graph.tablePrograms[0].error.empty(), std::string(c.table) == "custlist.frx");
  }
}

// In FoxPro a format file is code: the functions its GET clauses call are run under the
// procedure files in effect, and what they set holds after it (the second time, LIB2 has
// replaced LIB, which defined ChkName). dBase III only names it.
TEST(GraphBuilder, AFoxProFormatFileRunsTheFunctionsItsClausesCall) {
  // At the first SET FORMAT, LIB is in effect and ChkName is found; then Helper() opens LIB2 in
  // its place. At the second one ChkName is in no procedure file and has no program file, and as a
  // name called in an expression it gives no missing item, where a DO would. Helper.PRG depends on
  // nothing set before it, so its repeat is `[see 6]`.
  const struct {
    Dialect dialect;
    const char* tree;
  } cases[] = {
      // HELPER.PRG is reached only through the format: read before the walk, its procedure
      // file's names are known.
      {Dialect::kFoxPro,
       "MAIN.PRG\n     LIB.PRG (PROC)\n     custform.FMT\n          ChkName (PROC)\n"
       "               check.PRG\n          Helper.PRG\n               LIB2.PRG (PROC)\n"
       "               deep (PROC)\n     custform.FMT\n          Helper.PRG [see 6]\n"},
      {Dialect::kDbase, "MAIN.PRG\n     LIB.PRG (PROC)\n     custform.FMT\n     custform.FMT\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(dialectName(c.dialect));
    MemoryFileSystem files;
    files.addFile("MAIN.PRG",
                  "SET PROCEDURE TO LIB\nSET FORMAT TO custform\nREAD\nSET FORMAT TO custform\n");
    files.addFile("CUSTFORM.FMT",
                  "@ 2,5 GET name PICTURE \"@!\" VALID ChkName() ERROR \"Need a name\"\n"
                  "@ 3,5 GET city VALID !EMPTY(city) .AND. Helper()\n");
    files.addFile("LIB.PRG", "FUNCTION ChkName\nDO check\nRETURN .T.\n");
    files.addFile("CHECK.PRG", "RETURN\n");
    files.addFile("HELPER.PRG", "SET PROCEDURE TO LIB2\nDO deep\n");
    files.addFile("LIB2.PRG", "PROCEDURE deep\nRETURN\n");
    const Built built = buildIn(c.dialect, files);
    ASSERT_FALSE(built.build.failure);
    EXPECT_EQ(built.tree, c.tree);
  }
}

// A handler's target runs when its event comes, not where it is installed: what it sets is
// not in effect after the ON statement, whether the command is a DO, a DO ... IN or a call.
TEST(GraphBuilder, WhatAHandlerSetsDoesNotFollowItsStatement) {
  // The first two cases install a handler whose target opens LIB, and DO X after it must still
  // miss. The third runs the same SETUP with a plain DO and finds X, which shows that it is the ON
  // statement that makes the difference.
  const struct {
    Dialect dialect;
    const char* main;
    const char* tree;
  } cases[] = {
      {Dialect::kDbase, "ON KEY LABEL F2 DO SETUP IN TOOLS\nDO X\n",
       "MAIN.PRG\n     SETUP (PROC)\n          LIB.PRG (PROC)\n     X.PRG (file not found)\n"},
      {Dialect::kFoxPro, "ON KEY LABEL F2 =Setup()\nDO X\n",
       "MAIN.PRG\n     Setup.PRG\n          LIB.PRG (PROC)\n     X.PRG (file not found)\n"},
      {Dialect::kFoxPro, "DO SETUP IN TOOLS\nDO X\n",
       "MAIN.PRG\n     SETUP (PROC)\n          LIB.PRG (PROC)\n     X (PROC)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.main);
    MemoryFileSystem files;
    files.addFile("MAIN.PRG", c.main);
    // SETUP exists as a procedure here and as a program of its own below, because the DO ... IN
    // cases need the one and the `=Setup()` case the other. Both do the same thing.
    files.addFile("TOOLS.PRG", "PROCEDURE SETUP\nSET PROCEDURE TO LIB\n");
    files.addFile("SETUP.PRG", "SET PROCEDURE TO LIB\n");
    files.addFile("LIB.PRG", "PROCEDURE X\n");
    const Built built = buildIn(c.dialect, files);
    ASSERT_FALSE(built.build.failure);
    EXPECT_EQ(built.tree, c.tree);
  }
}

// The file of every program node but the start's, as `NAME=path`, in the order of the nodes.
std::vector<std::string> programFilesOf(const CallGraph& graph) {
  std::vector<std::string> out;
  for (const Node& node : graph.nodes) {
    const auto path = pathOf(graph, node);
    // Procedures are left out because they carry the path of a file that may already be listed,
    // and missing names because they have no path; the test of `path` must come before it is
    // dereferenced. The start is recognised by its literal path, so this helper suits only tests
    // that start at MAIN.PRG.
    if (node.kind == NodeKind::kProcedure || !path || *path == "MAIN.PRG") continue;
    out.push_back(std::string(nameOf(graph, node)) + "=" + std::string(*path));
  }
  return out;
}

// A name the start's folder does not hold is looked for in the folders of every SET PATH TO
// the run reads (FoxPro and dBase), in the order it reads them; the first holding it wins.
TEST(GraphBuilder, SearchFoldersFindWhatTheStartsFolderDoesNotHold) {
  // `found` tells which of several files with the same name was taken, something the tree can't
  // show since it prints names without folders.
  struct Case {
    const char* what;
    Dialect dialect;
    std::vector<std::pair<const char*, const char*>> files;
    const char* tree;
    std::vector<std::string> found;
  };
  // In the case of a path set late, A.PRG is only in MORE, a folder known after SETUP.PRG and then
  // B.PRG are read; A.PRG in turn calls C, which is in PROGS. So names not found at first must be
  // tried again as folders become known, and what is found then must be read as well. In the case
  // with a drive and a macro, APP/A.PRG is not taken for `C:\APP`, and the bare SET PATH TO
  // doesn't stop the folder set after it from being used.
  const Case cases[] = {
      {"a DO and a function-style call",
       Dialect::kFoxPro,
       {{"MAIN.PRG", "SET PATH TO PROGS\nDO CLIENTES\nx = Total(1)\n"},
        {"PROGS/CLIENTES.PRG", ""},
        {"PROGS/TOTAL.PRG", ""}},
       "MAIN.PRG\n     CLIENTES.PRG\n     Total.PRG\n",
       {"CLIENTES.PRG=PROGS/CLIENTES.PRG", "Total.PRG=PROGS/TOTAL.PRG"}},
      {"the start's folder first",
       Dialect::kFoxPro,
       {{"MAIN.PRG", "SET PATH TO PROGS\nDO A\n"}, {"A.PRG", ""}, {"PROGS/A.PRG", ""}},
       "MAIN.PRG\n     A.PRG\n",
       {"A.PRG=A.PRG"}},
      {"the first folder listed holding it",
       Dialect::kFoxPro,
       {{"MAIN.PRG", "SET PATH TO ONE;TWO\nDO A\nDO B\n"},
        {"TWO/A.PRG", ""},
        {"ONE/A.PRG", ""},
        {"TWO/B.PRG", ""}},
       "MAIN.PRG\n     A.PRG\n     B.PRG\n",
       {"A.PRG=ONE/A.PRG", "B.PRG=TWO/B.PRG"}},
      {"set in a program read after the DO that needs it",
       Dialect::kFoxPro,
       {{"MAIN.PRG", "DO A\nDO SETUP\n"},
        {"SETUP.PRG", "DO B\nSET PATH TO PROGS\n"},
        {"B.PRG", "SET PATH TO MORE\n"},
        {"MORE/A.PRG", "DO C\n"},
        {"PROGS/C.PRG", ""}},
       "MAIN.PRG\n     A.PRG\n          C.PRG\n     SETUP.PRG\n          B.PRG\n",
       {"A.PRG=MORE/A.PRG", "C.PRG=PROGS/C.PRG", "SETUP.PRG=SETUP.PRG", "B.PRG=B.PRG"}},
      {"a procedure file found after a later SET PATH has its procedures known",
       Dialect::kFoxPro,
       {{"MAIN.PRG", "SET PROCEDURE TO LIB\nDO P\nDO SETUP\n"},
        {"SETUP.PRG", "SET PATH TO PROGS\n"},
        {"PROGS/LIB.PRG", "PROCEDURE P\nRETURN\n"}},
       "MAIN.PRG\n     LIB.PRG (PROC)\n     P (PROC)\n     SETUP.PRG\n",
       {"LIB.PRG=PROGS/LIB.PRG", "SETUP.PRG=SETUP.PRG"}},
      {"DOS separators, lower case, a quoted list, a comment",
       Dialect::kFoxPro,
       {{"MAIN.PRG", "set path to \"progs\\sub, scr\" && where\nDO A\nDO MENU.SPR\n"},
        {"Progs/Sub/a.prg", ""},
        {"SCR/MENU.SPR", ""}},
       "MAIN.PRG\n     A.PRG\n     MENU.SPR\n",
       {"A.PRG=Progs/Sub/a.prg", "MENU.SPR=SCR/MENU.SPR"}},
      {"a drive, a macro and SET PATH TO alone find nothing and end nothing",
       Dialect::kFoxPro,
       {{"MAIN.PRG",
         "SET PATH TO C:\\APP;\\NONE\nSET PATH TO &cWhere\nSET PATH TO\nDO A\n"
         "SET PATH TO PROGS\n"},
        {"PROGS/A.PRG", ""},
        {"APP/A.PRG", ""}},
       "MAIN.PRG\n     A.PRG\n",
       {"A.PRG=PROGS/A.PRG"}},
      {"dBase: a DO and a report form",
       Dialect::kDbase,
       {{"MAIN.PRG", "SET PATH TO PROGS,FORMS\nDO A\nREPORT FORM SALES\n"},
        {"PROGS/A.PRG", ""},
        {"FORMS/SALES.FRM", ""}},
       "MAIN.PRG\n     A.PRG\n     SALES.FRM\n",
       {"A.PRG=PROGS/A.PRG", "SALES.FRM=FORMS/SALES.FRM"}},
      {"Clipper's SET PATH is for data",
       Dialect::kClipper,
       {{"MAIN.PRG", "SET PATH TO PROGS\nDO A\n"}, {"PROGS/A.PRG", ""}},
       "MAIN.PRG\n     A.PRG (file not found)\n",
       {}},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    for (const auto& [path, text] : c.files) files.addFile(path, text);
    const Built built = buildIn(c.dialect, files);
    ASSERT_FALSE(built.build.failure) << c.what;
    EXPECT_EQ(built.tree, c.tree) << c.what;
    // The expected list follows the order of the graph's nodes and is not sorted, so a change in
    // that order fails here even if the same files are found.
    EXPECT_EQ(programFilesOf(built.build.graph), c.found) << c.what;
  }
}

// A name still missing lists every place it was looked for, the search folders' too, under
// the start's prefix; an absolute name is looked for where it says only.
TEST(GraphBuilder, AMissingNameListsTheSearchFoldersTried) {
  MemoryFileSystem files;
  // One relative and one absolute search folder, then four misses: a plain program, a name with
  // the extension .SPR, an absolute name and a report form, each with its own list of places.
  files.addFile("app/MAIN.PRG",
                "SET PATH TO ONE;\\ABS\\\nDO GONE\nDO SCR.SPR\nDO \\X\\GONE2\n"
                "REPORT FORM NONE\n");
  GraphBuildOptions options;
  options.dialect = Dialect::kFoxPro;
  const Built built = buildFrom(files, {StartProgram{"app/MAIN.PRG", "app/"}}, false, options);
  const CallGraph& graph = built.build.graph;
  std::vector<std::vector<std::string>> tried;
  for (const Edge& edge : graph.edges) {
    // Edges are taken in the order of the graph, which for this one file is the order of its
    // statements; the expected lists rely on that.
    if (edge.lookup != kNoLookup) tried.push_back(graph.lookups[edge.lookup].pathsTried);
  }
  using Paths = std::vector<std::string>;
  // A relative folder gets the start's prefix and, lacking one, a separator: `ONE` becomes
  // `app/ONE\GONE.PRG`. `\ABS\` already ends in a separator and takes no prefix. For each folder
  // the alternative extensions are tried before moving on to the next: SPR then SCX for a screen,
  // FRX then FRM for a report. `\X\GONE2` has a single entry, as neither prefix nor search folders
  // apply to it.
  EXPECT_EQ(tried, (std::vector<Paths>{
                       Paths{"app/GONE.PRG", "app/ONE\\GONE.PRG", "\\ABS\\GONE.PRG"},
                       Paths{"app/SCR.SPR", "app/SCR.SCX", "app/ONE\\SCR.SPR", "app/ONE\\SCR.SCX",
                             "\\ABS\\SCR.SPR", "\\ABS\\SCR.SCX"},
                       Paths{"\\X\\GONE2.PRG"},
                       Paths{"app/NONE.FRX", "app/NONE.FRM", "app/ONE\\NONE.FRX",
                             "app/ONE\\NONE.FRM", "\\ABS\\NONE.FRX", "\\ABS\\NONE.FRM"},
                   }));
}

}  // namespace
}  // namespace kaltor
