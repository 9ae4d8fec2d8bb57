/*
 * Checks the Graphviz and JSON outputs of a call graph, and the choice of which nodes to draw.
 * Graphs are built in memory with GraphMaker or taken ready-made from Inventory, passed to
 * writeDot, writeJson or dotScope, and the result is compared with literal text, parsed JSON or a
 * list of names. Node ids follow the order in which nodes are added, so building a graph in
 * another order changes the numbers in the expected texts.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "graph_maker.h"
#include "render/dot_graph.h"
#include "render/graph_scope.h"
#include "render/json_document.h"
#include "render/xref.h"

namespace kaltor {
namespace {

using testing::GraphMaker;
using testing::Inventory;
using testing::StringOutput;

// Nodes come in id order, except that INVLIB.PRG has procedures, so n1 to n3 move into a cluster
// after the others. CLOSEDB is drawn though nothing runs it, as no scope is applied here. Arrows
// keep the order in which the references were made, which is why n7 -> n0 stands before n6 -> n4.
// A missing target colours both its node and its arrow red; a dynamic one dashes both.
TEST(DotTest, TheInventoryAsADigraph) {
  const Inventory app;
  std::string out;
  writeDot(app.make.graph, out);
  EXPECT_EQ(out,
            "digraph kaltor {\n"
            "  \"n0\" [label=\"MAIN.PRG\", shape=box];\n"
            "  \"n4\" [label=\"MENU.PRG\", shape=box];\n"
            "  \"n5\" [label=\"ADDITEM.PRG\", shape=box];\n"
            "  \"n6\" [label=\"PRICES.PRG\", shape=box];\n"
            "  \"n7\" [label=\"REPORTS.PRG\", shape=box];\n"
            "  \"n8\" [label=\"BACKUP.PRG\", shape=box, color=red, fontcolor=red];\n"
            "  \"n9\" [label=\"ITEMS.FMT\", shape=note];\n"
            "  \"n10\" [label=\"STOCKLST.FRM\", shape=note];\n"
            "  \"n11\" [label=\"REORDER.FRM\", shape=note, color=red, fontcolor=red];\n"
            "  \"n12\" [label=\"&prog\", shape=box, style=dashed];\n"
            "  subgraph cluster_0 {\n"
            "    label=\"INVLIB.PRG\";\n"
            "    \"n1\" [label=\"INVLIB.PRG\", shape=box];\n"
            "    \"n2\" [label=\"OPENDB\", shape=ellipse];\n"
            "    \"n3\" [label=\"CLOSEDB\", shape=ellipse];\n"
            "  }\n"
            "  \"n0\" -> \"n1\";\n"
            "  \"n0\" -> \"n2\";\n"
            "  \"n0\" -> \"n4\";\n"
            "  \"n0\" -> \"n5\";\n"
            "  \"n0\" -> \"n7\";\n"
            "  \"n0\" -> \"n8\" [color=red];\n"
            "  \"n5\" -> \"n9\";\n"
            "  \"n5\" -> \"n6\";\n"
            "  \"n7\" -> \"n10\";\n"
            "  \"n7\" -> \"n11\" [color=red];\n"
            "  \"n7\" -> \"n12\" [style=dashed];\n"
            "  \"n7\" -> \"n0\";\n"
            "  \"n6\" -> \"n4\";\n"
            "}\n");
}

TEST(DotTest, OneArrowPerCallerAndTargetNamesEscaped) {
  GraphMaker make;
  // The quote and the backslash must each come out with a backslash before them. Byte 0x82 is é in
  // code page 437 and is written as the UTF-8 bytes C3 A9.
  const NodeId main = make.program("M\"\\\x82.PRG", "m.prg");
  const VisitId m = make.start(main);
  const NodeId gone = make.missing("X.PRG");
  make.refer(m, gone, EdgeKind::kCall, 1);
  // Same caller and same target, only the line differs: still one arrow.
  make.refer(m, gone, EdgeKind::kCall, 2);
  std::string out;
  writeDot(make.graph, out);
  EXPECT_EQ(out,
            "digraph kaltor {\n"
            "  \"n0\" [label=\"M\\\"\\\\\xc3\xa9.PRG\", shape=box];\n"
            "  \"n1\" [label=\"X.PRG\", shape=box, color=red, fontcolor=red];\n"
            "  \"n0\" -> \"n1\" [color=red];\n"
            "}\n");
}

TEST(JsonTest, TheGraphAndTheAnswersAsked) {
  GraphMaker make;
  const NodeId main = make.program("MAIN.PRG", "app/main.prg", 5);
  const VisitId m = make.start(main);
  make.refer(m, make.missing("\x82T\xc9.PRG"), EdgeKind::kCall, 3);
  make.refer(m, make.dynamic("&p"), EdgeKind::kCall, 4);
  StringOutput out;
  // With no answers passed, the document ends after the edges. The missing and the dynamic node
  // have null path and lines, and carry the expected kind because their own kind doesn't tell what
  // was looked for.
  writeJson(make.graph, {}, out);
  EXPECT_EQ(out.text, R"({
  "format": "kaltor-graph",
  "version": 1,
  "starts": [
    0
  ],
  "nodes": [
    {
      "id": 0,
      "kind": "program",
      "name": "MAIN.PRG",
      "path": "app/main.prg",
      "lines": {
        "first": 1,
        "last": 5
      }
    },
    {
      "id": 1,
      "kind": "missing",
      "name": "éT╔.PRG",
      "path": null,
      "lines": null,
      "expected": "program"
    },
    {
      "id": 2,
      "kind": "dynamic",
      "name": "&p",
      "path": null,
      "lines": null,
      "expected": "program"
    }
  ],
  "edges": [
    {
      "from": 0,
      "to": 1,
      "kind": "call",
      "file": 0,
      "line": 3
    },
    {
      "from": 0,
      "to": 2,
      "kind": "call",
      "file": 0,
      "line": 4
    }
  ]
}
)");
  const auto xref = xrefOrder(make.graph);
  const auto dynamic = dynamicReferences(make.graph);
  // StringOutput appends, so without this the parse below would meet two documents in a row.
  out.text.clear();
  make.graph.dialect = "foxpro";
  make.graph.dialectEvidence = "M\x82.SCX";  // a file's name, as read
  // The answers go in by pointer, so both locals must outlive the call. The callers answer is not
  // set and gets no member in the document.
  writeJson(make.graph, {.xref = &xref, .dynamic = &dynamic}, out);
  const auto document = nlohmann::json::parse(out.text);
  EXPECT_EQ(document["xref"][0]["target"], 2);  // `&p` sorts before the accented name
  EXPECT_EQ(document["dynamic"][0]["expression"], "&p");
  EXPECT_EQ(document["dynamic"][0]["statement"], "DO");
  // The document is const, and operator[] on a const nlohmann value must not be given an absent
  // key, so absence is asked with contains.
  EXPECT_FALSE(document.contains("callers"));
  EXPECT_EQ(document["dialect"],
            nlohmann::json::parse(R"({"name": "foxpro", "evidence": "Mé.SCX"})"));
}

}  // namespace
}  // namespace kaltor

namespace kaltor {
namespace {

// The nodes drawn, by name, in node order.
std::string scopeNames(const CallGraph& graph, const AnalysisOptions& options) {
  const std::vector<bool> kept = dotScope(graph, options);
  std::string names;
  for (NodeId id = 0; id < graph.nodes.size(); ++id) {
    // The separator goes before each name but the first, so an empty scope gives an empty string.
    if (kept[id]) names.append(names.empty() ? "" : " ").append(nameOf(graph, id));
  }
  return names;
}

TEST(DotScopeTest, ReachedRootedAndCut) {
  const testing::Inventory app;
  struct Case {
    const char* what;
    std::optional<std::string> root;
    std::uint32_t depth;
    bool allNodes;
    const char* expected;
  };
  // Depth 0 sets no limit: from additem it reaches MENU.PRG two steps away, through PRICES.PRG,
  // and depth 1 drops it. Names stay in id order, so MENU.PRG (4) stands before its root
  // ADDITEM.PRG (5). A root is found without its extension and in another letter case; one that
  // matches nothing keeps no node rather than falling back to the starts.
  const Case cases[] = {
      {"what the starts reach: CLOSEDB is run by nothing", std::nullopt, 0, false,
       "MAIN.PRG INVLIB.PRG OPENDB MENU.PRG ADDITEM.PRG PRICES.PRG REPORTS.PRG BACKUP.PRG "
       "ITEMS.FMT STOCKLST.FRM REORDER.FRM &prog"},
      {"--all-nodes", std::nullopt, 0, true,
       "MAIN.PRG INVLIB.PRG OPENDB CLOSEDB MENU.PRG ADDITEM.PRG PRICES.PRG REPORTS.PRG "
       "BACKUP.PRG ITEMS.FMT STOCKLST.FRM REORDER.FRM &prog"},
      {"--depth 1", std::nullopt, 1, false,
       "MAIN.PRG INVLIB.PRG OPENDB MENU.PRG ADDITEM.PRG REPORTS.PRG BACKUP.PRG"},
      {"--root additem", "additem", 0, false, "MENU.PRG ADDITEM.PRG PRICES.PRG ITEMS.FMT"},
      {"--root additem --depth 1", "additem", 1, false, "ADDITEM.PRG PRICES.PRG ITEMS.FMT"},
      {"--root nothing", "nothing", 0, false, ""},
  };
  for (const Case& c : cases) {
    AnalysisOptions options;
    options.root = c.root;
    options.depth = c.depth;
    options.allNodes = c.allNodes;
    EXPECT_EQ(scopeNames(app.make.graph, options), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace kaltor
