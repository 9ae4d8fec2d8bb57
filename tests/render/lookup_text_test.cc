/*
 * Checks how missing references, event handlers and edges resolved on some paths only appear in
 * the cross-reference, explain, callers and JSON outputs. One hand-built call graph feeds the
 * tests: an edge holds an index into the graph's list of lookups, and the writers turn that record
 * into words or JSON fields. Each test builds the graph afresh and only reads it, so the tests do
 * not depend on one another's order.
 */
#include "render/lookup_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "graph_maker.h"
#include "render/callers.h"
#include "render/json_document.h"
#include "render/xref.h"

namespace kaltor {
namespace {

using testing::GraphMaker;
using testing::StringOutput;

// MAIN calls MENU twice under two sets of procedure files and call paths, a form that is not there,
// and X IN LIB where LIB has no X; a handler, an edge resolved on some paths only, and a name with
// a line feed.
struct Broken {
  // The order of these statements is part of the fixture. The edges come out as 0 MENU, 1 LIST, 2
  // X, 3 BEEP, 4 SUB and 5 the name with the line feed, and the JSON test addresses them by these
  // numbers. LIB, made second, is its node 1.
  Broken() {
    const VisitId m = make.start(make.program("MAIN.PRG", "app/main.prg", 30));
    const NodeId lib = make.program("LIB.PRG", "app/lib.prg", 3);
    const NodeId beep = make.procedure("BEEP", lib, 4, 6);
    const NodeId menu = make.missing("MENU.PRG");
    make.refer(m, menu, EdgeKind::kCall, 7);
    // edges.back() is the reference just added, so this must run before the next refer. The 0 is
    // the position that the push_back below gives the record.
    make.graph.edges.back().lookup = 0;
    // Both lists of file sets end with an empty set, which the text outputs show as "or none" and
    // the JSON as [].
    make.graph.lookups.push_back({{"app/MENU.PRG"},
                                  {{"app/lib.prg", "app/old.prg"}, {}},
                                  "app/main.prg:5",
                                  {{"app/top.prg", "app/main.prg"}, {}}});
    make.refer(m, make.missing("LIST.FRM", NodeKind::kForm), EdgeKind::kReportForm, 9);
    make.graph.edges.back().lookup = 1;
    make.graph.lookups.push_back({{"app/LIST.FRM"}, {}, "", {}});
    make.refer(m, make.missing("X", NodeKind::kProcedure), EdgeKind::kCallIn, 11);
    make.graph.edges.back().lookup = 2;
    make.graph.lookups.push_back({{"app/lib.prg"}, {}, "", {}});
    make.refer(m, beep, EdgeKind::kHandler, 12, make.visit(beep));
    make.graph.edges.back().event = HandlerEvent::kSetKey;
    make.refer(m, make.program("SUB.PRG", "app/sub.prg"), EdgeKind::kCall, 13);
    make.graph.edges.back().unresolvedOnSomePaths = true;
    make.refer(m, make.missing("A\nB.PRG"), EdgeKind::kCall, 14);  // no lookup known
  }
  GraphMaker make;
};

// The line feed is written as \x0A so that a name cannot break its row in two. "program?" marks
// the edge that is unresolved on some paths, and the row without a lookup simply ends after the
// caller.
TEST(LookupTextTest, XrefSaysWhatWasLookedForAndTheKindsOfHandlersAndSomePaths) {
  const Broken app;
  std::string out;
  writeXref(app.make.graph, xrefOrder(app.make.graph), out);
  EXPECT_EQ(out,
            "A\\x0AB.PRG  missing  app/main.prg:14  MAIN.PRG\n"
            "BEEP  procedure on set key  app/main.prg:12  MAIN.PRG\n"
            "LIST.FRM  missing  app/main.prg:9  MAIN.PRG  looked for app/LIST.FRM (also by its DOS "
            "name)\n"
            "MENU.PRG  missing  app/main.prg:7  MAIN.PRG  looked for app/MENU.PRG (also by its DOS "
            "name); procedure files: app/lib.prg, app/old.prg or none: closed at app/main.prg:5; "
            "callers' files: app/top.prg, app/main.prg or none\n"
            "SUB.PRG  program?  app/main.prg:13  MAIN.PRG\n"
            "X  missing  app/main.prg:11  MAIN.PRG  looked for in app/lib.prg\n");
}

TEST(LookupTextTest, ExplainAndCallers) {
  const Broken app;
  const CallGraph& graph = app.make.graph;
  struct Case {
    const char* name;
    const char* expected;
  };
  // A name matches in either case and without its extension, so "menu" finds MENU.PRG. "sub" is
  // referenced but was found, while "none" has no reference at all, and the two get different
  // answers.
  const Case cases[] = {
      {"menu",
       "app/main.prg:7: MENU.PRG (file not found): looked for app/MENU.PRG (also by its DOS "
       "name); procedure files: app/lib.prg, app/old.prg or none: closed at app/main.prg:5; "
       "callers' files: app/top.prg, app/main.prg or none\n"},
      {"x", "app/main.prg:11: X (procedure not found): looked for in app/lib.prg\n"},
      {"A\nB", "app/main.prg:14: A\\x0AB.PRG (file not found): nothing known of the lookup\n"},
      {"sub", "sub: not missing\n"},
      {"none", "none: not referenced\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    writeExplain(graph, c.name, out);
    EXPECT_EQ(out, c.expected) << c.name;
  }
  std::string out;
  writeCallers(graph, findCallers(graph, "list"), out);
  EXPECT_EQ(out,
            "LIST.FRM (file not found)  looked for app/LIST.FRM (also by its DOS name)\n"
            "     MAIN.PRG\n");
}

TEST(LookupTextTest, JsonEdgesCarryTheLookupTheEventAndSomePaths) {
  const Broken app;
  StringOutput out;
  writeJson(app.make.graph, {}, out);
  const auto document = nlohmann::json::parse(out.text);
  EXPECT_EQ(document["format"], "kaltor-graph");
  EXPECT_EQ(document["version"], 1);
  const auto& edges = document["edges"];
  // Both sides are parsed values, so the order of keys and the spacing of the output do not matter
  // here.
  EXPECT_EQ(edges[0]["lookedFor"], nlohmann::json::parse(R"({"paths": ["app/MENU.PRG"],
              "procedureFiles": [["app/lib.prg", "app/old.prg"], []],
              "closedAt": "app/main.prg:5",
              "callerFiles": [["app/top.prg", "app/main.prg"], []]})"));
  EXPECT_EQ(edges[1]["lookedFor"]["closedAt"], nullptr);
  // An absent key is tested with contains, because operator[] on a const json value is undefined
  // for a key that is not there. An empty closedAt is null, but empty callerFiles are left out.
  EXPECT_FALSE(edges[1]["lookedFor"].contains("callerFiles"));
  EXPECT_EQ(edges[3]["kind"], "handler");
  EXPECT_EQ(edges[3]["event"], "set key");
  EXPECT_FALSE(edges[3].contains("unresolved_on_some_paths"));
  EXPECT_EQ(edges[4]["unresolved_on_some_paths"], true);
  EXPECT_FALSE(edges[5].contains("lookedFor"));
  // A file of procedures gives its main body as `main`, the whole file as `lines`.
  EXPECT_EQ(document["nodes"][1]["lines"], nlohmann::json::parse(R"({"first": 1, "last": 6})"));
  EXPECT_EQ(document["nodes"][1]["main"], nlohmann::json::parse(R"({"first": 1, "last": 3})"));
  // MAIN.PRG has no procedures, so a separate main body would add nothing to its lines.
  EXPECT_FALSE(document["nodes"][0].contains("main"));
}

}  // namespace
}  // namespace kaltor
