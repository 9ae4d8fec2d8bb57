#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graph/source_facts.h"
#include "graph/string_table.h"

namespace kaltor {

// The call graph of an application as reached from its start programs: built once by the
// graph builder, read by every output. Each source file is read once however often it is
// called; what a DO resolves to can depend on the procedure files set on the path to it, so
// the walk of the graph is kept as visits beside the plain nodes and edges.

using NodeId = std::uint32_t;
using VisitId = std::uint32_t;
inline constexpr NodeId kNoNode = std::numeric_limits<NodeId>::max();
inline constexpr VisitId kNoVisit = std::numeric_limits<VisitId>::max();

enum class NodeKind {
  kProgram,    // a .PRG file's main body (also a procedure file set by SET PROCEDURE)
  kProcedure,  // PROCEDURE/FUNCTION name inside a program file
  kForm,       // .FRM, or FoxPro's .FRX (its code read: see TableProgram)
  kLabel,      // .LBL, or FoxPro's .LBX
  kFormat,     // .FMT
  kDynamic,    // a name made at run time: never resolved
  kMissing,    // named, not found
};

struct Node {
  NodeKind kind = NodeKind::kProgram;
  // In CallGraph::strings (see nameOf): as the source first spells it: `MENU.PRG`, `ADDREC`,
  // `STOCK.FRM`; for kDynamic the expression as written; for kMissing the name that was
  // looked for (with its extension).
  StringTable::Id name = StringTable::kNone;
  // In CallGraph::strings (see pathOf): the file on disk, a procedure's being its file's;
  // kNone where there is no file.
  StringTable::Id path = StringTable::kNone;
  NodeId file = kNoNode;                   // kProcedure: the kProgram node of its file
  NodeKind expected = NodeKind::kProgram;  // kMissing/kDynamic: what the reference wanted
  std::uint32_t firstLine = 0;             // the unit's lines in its file (0, 0 when not read)
  std::uint32_t lastLine = 0;
};

enum class EdgeKind : std::uint8_t {
  kCall,          // DO name
  kCallIn,        // DO name IN file
  kSetProcedure,  // SET PROCEDURE TO name
  kReportForm,    // REPORT FORM
  kLabelForm,     // LABEL FORM
  kFormat,        // SET FORMAT TO
  kHandler,       // ON KEY ... DO p, ON ERROR DO p, SET KEY n TO p ...: run when the event comes
  kInclude,       // #include "x.ch": the file's text compiled where the statement stands
};

inline constexpr std::uint32_t kNoLookup = std::numeric_limits<std::uint32_t>::max();
inline constexpr std::uint32_t kNoMacro = std::numeric_limits<std::uint32_t>::max();

// Why a reference found nothing: what was looked for where the statement stands.
struct MissingLookup {
  std::vector<std::string> pathsTried;  // the paths looked for, in order (DOS names included)
  // The procedure files in effect at the statement: one list per possibility, each latest
  // set first (paths); an empty list where none was in effect.
  std::vector<std::vector<std::string>> procedureFiles;
  // Where the files in effect were last closed, as `SYSMENU.PRG:77`; empty when none was.
  std::string closedAt;
  // FoxPro: the files of the programs on the call path that were looked in, nearest caller
  // first (paths), one list per path that reached the statement; none where the name was not
  // looked for there (no other file defines it).
  std::vector<std::vector<std::string>> callerFiles;
};

// A reference as resolved. `from` is the calling unit; `file` the program node of the file
// that holds the statement, `line` its line there. The same statement resolved to another
// target under other procedure files is a second edge.
struct Edge {
  NodeId from = kNoNode;
  NodeId to = kNoNode;
  NodeId file = kNoNode;
  std::uint32_t line = 0;
  // The target as this statement spells it (`menu.PRG` for a node first named `Menu.PRG`), in
  // CallGraph::strings; kNone when it is spelled as the node's name (see spellingOf). An id,
  // not a string: the edges are many and few are spelled another way.
  StringTable::Id spelling = StringTable::kNone;
  std::uint32_t lookup = kNoLookup;  // to a missing node: its entry in CallGraph::lookups
  // The edge of a macro whose names its unit tells, or of one of those names: its entry in
  // CallGraph::macros (see macroNamesOf, macroTargetOf).
  std::uint32_t macro = kNoMacro;
  EdgeKind kind = EdgeKind::kCall;
  // A handler's (kHandler, or kCallIn for `ON ... DO name IN file`): what it is installed for.
  HandlerEvent event = HandlerEvent::kNone;
  // Resolved under some of the procedure files possible at the statement, not under others.
  bool unresolvedOnSomePaths = false;
};

// Whether the edge's statement installs a handler (an ON or SET KEY statement, or a call in
// its command) rather than running its target where it stands.
inline bool installsHandler(const Edge& edge) {
  return edge.event != HandlerEvent::kNone;
}

// A dynamic name whose unit gives its variable string literals alone (`prog = "MENU1"` ...
// `DO &prog`): the statement's edge to the dynamic node and one edge per name share it.
struct KnownMacro {
  std::string expression;          // as written: `&prog`
  std::vector<std::string> names;  // as the literals spell them, in source order
};

// One way a unit is run: the unit with the procedure files in effect when it is entered. A
// unit reached again under procedure files that resolve the same is the same visit.
struct Visit {
  NodeId unit = kNoNode;
  // In effect on entry, latest set first: their paths, in CallGraph::strings.
  std::vector<StringTable::Id> procedureFiles;
  struct Step {
    std::uint32_t edge = 0;     // index into CallGraph::edges
    VisitId target = kNoVisit;  // the visit the call runs; none for leaves and missing/dynamic
  };
  std::vector<Step> steps;  // the unit's references in source order
};

// A screen's or menu's generated program read from its table where the program is not there,
// or a report's or label's table read for its expressions (`program` is then the form's node).
struct TableProgram {
  NodeId program = kNoNode;  // the program's main body node
  std::string table;         // the table's file name (`CUST.SCX`)
  std::string error;         // why the table's code could not be read; empty when it was
  // Where the program's lines come from: each snippet's first line in the program and its
  // place in the table (`CUST.SCX:record 4 (VALID of field m.code)`), in line order.
  struct Snippet {
    std::uint32_t firstLine = 1;
    std::string place;
  };
  std::vector<Snippet> snippets;
  // A screen set's screens after the first (whose path is the node's), as found on disk: the
  // generated program is read from them too.
  std::vector<std::string> otherScreens;
  // The program's text, as its lines are numbered: the snippets one after the other, each
  // ended by a line end (the source excerpts of the page come from it).
  std::string code;
};

// A file the application's build list names.
struct ListedFile {
  std::string name;                 // as the list names it (`MAIN.OBJ`, `custedit.spr`)
  std::optional<std::string> path;  // the file on disk it stands for; none when not there
  bool program = true;              // linked or run as code (not a screen of a set, a report)
};

// The application's own list of its files: a Clipper or Harbour make or link file, or a
// FoxPro project, in START's folder, that names START.
struct ApplicationBuildList {
  std::string file;  // the build file's path (`app/APP.RMK`); empty where there is none
  std::vector<ListedFile> files;  // in link order; a project's excluded files left out
};

struct CallGraph {
  std::vector<Node> nodes;
  std::vector<Edge> edges;
  // Every node's name and path, every edge's spelling and every path the build looked for,
  // each distinct string once: the nodes are many, and a file's procedures share its path.
  StringTable strings;
  std::vector<Visit> visits;
  std::vector<VisitId> starts;          // one per START, in command-line order
  std::vector<std::string> startPaths;  // each START as opened, `.PRG` added: the tree's head
  std::uint64_t linesRead = 0;          // over every file read, each once
  std::uint64_t bytesRead = 0;
  std::vector<std::string> foldersReached;  // folders the references reached, for --unused
  std::vector<MissingLookup> lookups;       // see Edge::lookup
  std::vector<KnownMacro> macros;           // see Edge::macro
  // Units whose structure did not balance (an ENDIF too many, a block left open): each read
  // as if its blocks ended where they could.
  std::uint32_t unbalancedUnits = 0;
  std::string dialect = "dbase";  // how the application was read: dbase, foxpro or clipper
  std::string dialectEvidence;    // what chose it, when it was chosen by looking
  // Clipper: names several linked files define as globals (the first in link order runs).
  std::vector<std::string> globalsDefinedTwice;
  // By program node, in increasing order (see tableProgramOf).
  std::vector<TableProgram> tablePrograms;
  ApplicationBuildList buildList;
};

// A node's name and its file's path. The views are into CallGraph::strings, whose bytes move
// when a string is added: take them again after an add.
inline std::string_view nameOf(const CallGraph& graph, const Node& node) {
  return node.name == StringTable::kNone ? std::string_view() : graph.strings.text(node.name);
}
inline std::string_view nameOf(const CallGraph& graph, NodeId node) {
  return nameOf(graph, graph.nodes[node]);
}
inline std::optional<std::string_view> pathOf(const CallGraph& graph, const Node& node) {
  if (node.path == StringTable::kNone) return std::nullopt;
  return graph.strings.text(node.path);
}
inline std::optional<std::string_view> pathOf(const CallGraph& graph, NodeId node) {
  return pathOf(graph, graph.nodes[node]);
}

// How the edge's statement spells its target: the node's name unless the edge says otherwise.
inline std::string_view spellingOf(const CallGraph& graph, const Edge& edge) {
  return edge.spelling == StringTable::kNone ? nameOf(graph, edge.to)
                                             : graph.strings.text(edge.spelling);
}

// A dynamic edge's known names (`MENU1`, `MENU2`); null where they are not known.
inline const std::vector<std::string>* macroNamesOf(const CallGraph& graph, const Edge& edge) {
  if (edge.macro >= graph.macros.size() || graph.nodes[edge.to].kind != NodeKind::kDynamic) {
    return nullptr;
  }
  return &graph.macros[edge.macro].names;
}

// The macro an edge runs one of the names of (`&prog`); null for any other edge.
inline const std::string* macroTargetOf(const CallGraph& graph, const Edge& edge) {
  if (edge.macro >= graph.macros.size() || graph.nodes[edge.to].kind == NodeKind::kDynamic) {
    return nullptr;
  }
  return &graph.macros[edge.macro].expression;
}

// The table `node` (a program's main body) was read from; null for a program read as one.
inline const TableProgram* tableProgramOf(const CallGraph& graph, NodeId node) {
  std::size_t low = 0;
  std::size_t high = graph.tablePrograms.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (graph.tablePrograms[middle].program < node) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low < graph.tablePrograms.size() && graph.tablePrograms[low].program == node
             ? &graph.tablePrograms[low]
             : nullptr;
}

}  // namespace kaltor
