/*
 * Checks how broken references are collected from a call graph and matched against an allow list,
 * and how the start program's path and the suggestions for a mistyped name are worked out. The
 * inputs are plain values and a graph built by hand, so the tests set up no files.
 */
#include "cli/strict_references.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/start_program.h"

namespace kaltor {
namespace {

TEST(AllowList, AcceptsPlacesNamesAndExpressionsAsWritten) {
  // Blanks around an entry and a # comment behind it are dropped, which leaves three entries here:
  // a place, a name and an expression.
  const AllowList list = parseAllowList(
      "# known references\n"
      "  app/MAIN.PRG:12  \n"
      "menu   # a file that is not there yet\n"
      "&prog\n"
      "\n");
  struct Case {
    BrokenReference reference;
    bool allowed;
  };
  // With the third field true the name is compared as written: "&PROG" misses the entry "&prog",
  // while "menu" meets an entry spelled just like it.
  const std::vector<Case> cases = {
      {{"app/MAIN.PRG", 12, false, "ANY.PRG"}, true},   // by its place
      {{"app/MAIN.PRG", 13, false, "ANY.PRG"}, false},  // another line
      {{"MAIN.PRG", 12, false, "ANY.PRG"}, false},      // the place as printed only
      {{"X.PRG", 1, false, "Menu.PRG"}, true},          // a name in any case, .PRG added
      {{"X.PRG", 1, false, "MENU"}, true},
      {{"X.PRG", 1, false, "MENUS.PRG"}, false},
      {{"X.PRG", 1, true, "&prog"}, true},  // an expression as written
      {{"X.PRG", 1, true, "&PROG"}, false},
      {{"X.PRG", 1, true, "menu"}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(allows(list, c.reference), c.allowed)
        << c.reference.file << ":" << c.reference.line << " " << c.reference.name;
  }
}

TEST(AllowList, CommentsAndBlanksAreNoEntries) {
  // The last line would read as a place, x:1, if the # did not turn all of it into a comment.
  const AllowList list = parseAllowList("#\n \t\n# x:1\n");
  EXPECT_TRUE(list.places.empty());
  EXPECT_TRUE(list.names.empty());
}

TEST(BrokenReferences, EachOnceInPlaceOrderAndDynamicOnesLeftOutOnRequest) {
  CallGraph graph;
  graph.nodes.resize(4);
  graph.nodes[0].path = graph.strings.add("b/MAIN.PRG");
  graph.nodes[1].path = graph.strings.add("a/LIB.PRG");
  graph.nodes[2].kind = NodeKind::kMissing;
  graph.nodes[2].name = graph.strings.add("MENU.PRG");
  graph.nodes[3].kind = NodeKind::kDynamic;
  graph.nodes[3].name = graph.strings.add("&x");
  // An edge without a spelling is printed with the name of its target node, as the result for
  // a/LIB.PRG shows; otherwise the spelling is printed, here "menu.prg".
  auto edge = [&graph](NodeId file, NodeId to, std::uint32_t line, std::string spelling = {}) {
    Edge e;
    e.from = file;
    e.file = file;
    e.to = to;
    e.line = line;
    if (!spelling.empty()) e.spelling = graph.strings.add(spelling);
    return e;
  };
  graph.edges = {edge(0, 2, 9, "menu.prg"), edge(0, 3, 3), edge(1, 2, 5), edge(0, 3, 3),
                 edge(0, 1, 1)};
  std::string all;
  for (const BrokenReference& r : brokenReferences(graph, false)) all += brokenReferenceLine(r);
  EXPECT_EQ(all,
            "a/LIB.PRG:5: missing MENU.PRG\n"
            "b/MAIN.PRG:3: dynamic &x\n"
            "b/MAIN.PRG:9: missing menu.prg\n");
  EXPECT_EQ(brokenReferences(graph, true).size(), 2u);
}

TEST(StartProgram, DashDNamesTheFolderOfTheApplication) {
  struct Case {
    const char* start;
    std::optional<std::string> folder;
    const char* path;
    const char* prefix;
  };
  // A slash is put in only where the folder needs one: "../app" gets it, "app/" and "C:" do not.
  // An empty folder gives the same result as none.
  const std::vector<Case> cases = {
      {"MAIN", std::nullopt, "MAIN.PRG", ""},
      {"app/main.prg", std::nullopt, "app/main.prg", "app/"},
      {"MAIN", "../app", "../app/MAIN.PRG", "../app/"},
      {"MAIN", "app/", "app/MAIN.PRG", "app/"},
      {"MAIN", "C:", "C:MAIN.PRG", "C:"},
      {"MAIN", "", "MAIN.PRG", ""},
  };
  for (const Case& c : cases) {
    const StartProgram start = startProgramFrom(c.start, c.folder);
    EXPECT_EQ(start.path, c.path) << c.start;
    EXPECT_EQ(start.prefix, c.prefix) << c.start;
  }
}

TEST(StartProgram, ClosestNamesAreByEditsInAnyCaseAtMostAsAsked) {
  const std::vector<std::string> names = {"MAIN.PRG", "menu.prg", "MEMO.PRG", "STOCK.PRG"};
  // MEMO and menu are both three edits away from MIAN, and MEMO comes first although it stands
  // later in the list, so ties do not follow the order given.
  EXPECT_EQ(closestNames("MIAN.PRG", names, 3),
            (std::vector<std::string>{"MAIN.PRG", "MEMO.PRG", "menu.prg"}));
  EXPECT_EQ(closestNames("stok.prg", names, 1), (std::vector<std::string>{"STOCK.PRG"}));
  EXPECT_TRUE(closestNames("X", {}, 3).empty());
}

}  // namespace
}  // namespace kaltor
