/*
 * Builds call graphs by hand for the output tests and catches what the writers send. GraphMaker
 * first adds nodes, then visits of them, then references between the two, since each step takes
 * ids returned by an earlier one. An id is the index of its element in the graph's vectors, so
 * elements are only appended and the order of calls fixes the numbers that tests expect. Inventory
 * is a ready graph made this way and shared by several tests.
 */
#pragma once

#include <optional>
#include <string>

#include "graph/call_graph.h"
#include "render/output_stream.h"

namespace kaltor::testing {

// An output held as a string.
class StringOutput : public OutputStream {
 public:
  // Adds to what is there, so an output used twice must have its text cleared in between.
  void write(std::string_view bytes) override { text.append(bytes); }
  FsError finish() override { return FsError::kNone; }
  std::string text;
};

// Builds a CallGraph by hand, as the graph builder would leave it, for the query outputs.
class GraphMaker {
 public:
  NodeId program(const std::string& name, std::optional<std::string> path,
                 std::uint32_t lines = 10) {
    return add(
        {NodeKind::kProgram, text(name), pathText(path), kNoNode, NodeKind::kProgram, 1, lines});
  }
  // `file` must already be in the graph: the procedure shares its path and points back to it.
  NodeId procedure(const std::string& name, NodeId file, std::uint32_t first, std::uint32_t last) {
    return add({NodeKind::kProcedure, text(name), graph.nodes[file].path, file, NodeKind::kProgram,
                first, last});
  }
  // The kind doubles as the expected kind, and the line range 0 to 0 says that no source lines
  // belong to the node.
  NodeId leaf(NodeKind kind, const std::string& name, std::optional<std::string> path) {
    return add({kind, text(name), pathText(path), kNoNode, kind, 0, 0});
  }
  // The node's own kind is kMissing, so `expected` keeps what was looked for; the summary uses it
  // to choose the row.
  NodeId missing(const std::string& name, NodeKind expected = NodeKind::kProgram) {
    return add({NodeKind::kMissing, text(name), StringTable::kNone, kNoNode, expected, 0, 0});
  }
  NodeId dynamic(const std::string& expression, NodeKind expected = NodeKind::kProgram) {
    return add({NodeKind::kDynamic, text(expression), StringTable::kNone, kNoNode, expected, 0, 0});
  }
  // The id of a name or path in the graph's strings; kNone for no path.
  StringTable::Id text(std::string_view name) { return graph.strings.add(name); }
  StringTable::Id pathText(const std::optional<std::string>& path) {
    return path ? graph.strings.add(*path) : StringTable::kNone;
  }
  // Adds a visit without steps that nothing leads to yet; start or call links it in.
  VisitId visit(NodeId unit) {
    graph.visits.push_back({unit, {}, {}});
    return static_cast<VisitId>(graph.visits.size() - 1);
  }
  VisitId start(NodeId unit) {
    const VisitId id = visit(unit);
    graph.starts.push_back(id);
    return id;
  }
  // A reference made in `from`'s unit at `line`, running `target` when it is a call.
  void refer(VisitId from, NodeId to, EdgeKind kind, std::uint32_t line,
             VisitId target = kNoVisit) {
    const NodeId unit = graph.visits[from].unit;
    const Node& node = graph.nodes[unit];
    // The line of an edge counts within a source file, so a reference made in a procedure is
    // booked to the file that holds it. One made in OPENDB (node 2) would get file 1, INVLIB.PRG.
    const NodeId file = node.kind == NodeKind::kProcedure ? node.file : unit;
    Edge& edge = graph.edges.emplace_back();
    edge.from = unit;
    edge.to = to;
    edge.kind = kind;
    edge.file = file;
    edge.line = line;
    // The step names its edge by index, so the edge has to be appended first. A target of kNoVisit
    // means that nothing is run from here.
    graph.visits[from].steps.push_back(
        {static_cast<std::uint32_t>(graph.edges.size() - 1), target});
  }
  // The target's visit must exist already, as the node called is read from it.
  void call(VisitId from, VisitId target, std::uint32_t line) {
    refer(from, graph.visits[target].unit, EdgeKind::kCall, line, target);
  }

  CallGraph graph;

 private:
  NodeId add(Node node) {
    graph.nodes.push_back(std::move(node));
    return static_cast<NodeId>(graph.nodes.size() - 1);
  }
};

// A small inventory application: a procedure file set early, a procedure called in it and
// one never called, a missing program and form, a dynamic call and a call back into MAIN.
struct Inventory {
  Inventory();
  GraphMaker make;
  // In the order they are added, so main is 0 and reports is 7.
  NodeId main, invlib, opendb, closedb, menu, additem, prices, reports;
};

inline Inventory::Inventory() {
  main = make.program("MAIN.PRG", "app/main.prg", 20);
  const VisitId mainVisit = make.start(main);
  invlib = make.program("INVLIB.PRG", "app/invlib.prg", 12);
  opendb = make.procedure("OPENDB", invlib, 2, 6);
  closedb = make.procedure("CLOSEDB", invlib, 7, 12);
  menu = make.program("MENU.PRG", "app/menu.prg");
  additem = make.program("ADDITEM.PRG", "app/additem.prg");
  prices = make.program("PRICES.PRG", "app/prices.prg");
  reports = make.program("REPORTS.PRG", "app/reports.prg");
  // Setting a procedure file refers to it without running it, so no target visit is given.
  make.refer(mainVisit, invlib, EdgeKind::kSetProcedure, 3);
  const VisitId opendbVisit = make.visit(opendb);
  make.call(mainVisit, opendbVisit, 4);
  const VisitId menuVisit = make.visit(menu);
  make.call(mainVisit, menuVisit, 7);
  const VisitId additemVisit = make.visit(additem);
  make.call(mainVisit, additemVisit, 13);
  const VisitId reportsVisit = make.visit(reports);
  make.call(mainVisit, reportsVisit, 15);
  // The remaining nodes are added inside the calls and get ids 8 to 12.
  make.refer(mainVisit, make.missing("BACKUP.PRG"), EdgeKind::kCall, 17);
  make.refer(additemVisit, make.leaf(NodeKind::kFormat, "ITEMS.FMT", "app/items.fmt"),
             EdgeKind::kFormat, 2);
  const VisitId pricesVisit = make.visit(prices);
  make.call(additemVisit, pricesVisit, 5);
  make.refer(reportsVisit, make.leaf(NodeKind::kForm, "STOCKLST.FRM", "app/stocklst.frm"),
             EdgeKind::kReportForm, 3);
  make.refer(reportsVisit, make.missing("REORDER.FRM", NodeKind::kForm), EdgeKind::kReportForm, 4);
  make.refer(reportsVisit, make.dynamic("&prog"), EdgeKind::kCall, 6);
  // Leads back to the visit the walk starts from, so the graph has a cycle that every walk over it
  // must survive.
  make.call(reportsVisit, mainVisit, 8);
  make.call(pricesVisit, menuVisit, 3);
  // Set by hand, as no source is read. 72 is the sum of the program lengths: 20 + 12 + 4 * 10.
  make.graph.linesRead = 72;
  make.graph.bytesRead = 1500;
}

}  // namespace kaltor::testing
