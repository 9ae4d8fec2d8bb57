/*
 * Turns kinds, edges, nodes and source lines into the words and places that outputs print. A
 * source line's place starts from the file's path and is refined through the snippets when the
 * program came from a table. Case-blind comparison folds ASCII letters only, and the word for a
 * table's kind rests on it.
 */
#include "render/graph_text.h"

#include <algorithm>
#include <string>

namespace kaltor {

namespace {

// Does not depend on the locale; bytes from 0x80 up pass through unchanged.
char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string_view nodeKindWord(NodeKind kind) {
  switch (kind) {
    case NodeKind::kProgram:
      return "program";
    case NodeKind::kProcedure:
      return "procedure";
    case NodeKind::kForm:
      return "form";
    case NodeKind::kLabel:
      return "label";
    case NodeKind::kFormat:
      return "format";
    case NodeKind::kDynamic:
      return "dynamic";
    case NodeKind::kMissing:
      return "missing";
  }
  // Reached only by a value outside the enumerators. The switch has no default label, so a
  // compiler can warn when a new kind is left out.
  return "missing";
}

std::string_view edgeKindWord(EdgeKind kind) {
  switch (kind) {
    case EdgeKind::kCall:
      return "call";
    case EdgeKind::kCallIn:
      return "call-in";
    case EdgeKind::kSetProcedure:
      return "set-procedure";
    case EdgeKind::kReportForm:
      return "report-form";
    case EdgeKind::kLabelForm:
      return "label-form";
    case EdgeKind::kFormat:
      return "set-format";
    case EdgeKind::kHandler:
      return "handler";
    case EdgeKind::kInclude:
      return "include";
  }
  return "call";
}

std::string_view edgeStatement(const Edge& edge) {
  // Tested before the kind, so for an edge that installs a handler the event decides the statement
  // whatever its kind.
  if (installsHandler(edge)) return edge.event == HandlerEvent::kSetKey ? "SET KEY" : "ON";
  switch (edge.kind) {
    case EdgeKind::kCall:
    case EdgeKind::kCallIn:
      return "DO";
    case EdgeKind::kSetProcedure:
      return "SET PROCEDURE TO";
    case EdgeKind::kReportForm:
      return "REPORT FORM";
    case EdgeKind::kLabelForm:
      return "LABEL FORM";
    case EdgeKind::kFormat:
      return "SET FORMAT TO";
    case EdgeKind::kHandler:
      return "ON";
    case EdgeKind::kInclude:
      return "#include";
  }
  return "DO";
}

std::string nodeItemText(const CallGraph& graph, const Node& node) {
  std::string text(nameOf(graph, node));
  switch (node.kind) {
    case NodeKind::kProcedure:
      return text.append(" (PROC)");
    case NodeKind::kMissing:
      // The kind the reference expected picks the wording, since the node's own kind says only
      // that it is missing.
      return text.append(node.expected == NodeKind::kProcedure ? " (procedure not found)"
                                                               : " (file not found)");
    default:
      return text;
  }
}

std::string_view filePlace(const CallGraph& graph, NodeId file) {
  // An id outside the graph gives a placeholder instead of indexing past the nodes.
  if (file >= graph.nodes.size()) return "?";
  return pathOf(graph, file).value_or(nameOf(graph, file));
}

std::string linePlace(const CallGraph& graph, NodeId file, std::uint32_t line) {
  const std::string_view path = filePlace(graph, file);
  const TableProgram* table = tableProgramOf(graph, file);
  // std::upper_bound passes the searched line first and the element second, hence the two
  // different parameter types.
  const auto after = [](std::uint32_t l, const TableProgram::Snippet& s) {
    return l < s.firstLine;
  };
  if (table != nullptr && line > 0) {
    auto at = std::upper_bound(table->snippets.begin(), table->snippets.end(), line, after);
    if (at != table->snippets.begin()) {
      --at;
      // Either separator ends the folder, which keeps its slash: `app/CUST.SCX` gives `app/`, and
      // a bare name gives nothing.
      const std::size_t slash = path.find_last_of("/\\");
      std::string place(slash == std::string_view::npos ? std::string_view()
                                                        : path.substr(0, slash + 1));
      place.append(at->place).append(":").append(std::to_string(line - at->firstLine + 1));
      return place;
    }
  }
  return std::string(path).append(":").append(std::to_string(line));
}

const char* tableProgramKindWord(const TableProgram& table) {
  const std::string_view name = table.table;
  // The length test keeps size() - 4 from wrapping round on a name shorter than an extension.
  const std::string_view extension = name.size() >= 4 ? name.substr(name.size() - 4) : "";
  if (equalsIgnoringCase(extension, ".MNX")) return "menu";
  if (equalsIgnoringCase(extension, ".FRX")) return "report";
  if (equalsIgnoringCase(extension, ".LBX")) return "label";
  return "screen";
}

int compareIgnoringCase(std::string_view a, std::string_view b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    // Compared as unsigned bytes, so those from 0x80 up sort after ASCII even where char is
    // signed.
    const auto x = static_cast<unsigned char>(lowerAscii(a[i]));
    const auto y = static_cast<unsigned char>(lowerAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // With the common part equal, the shorter text sorts first: `main` comes before `MAIN.PRG`.
  return a.size() < b.size() ? -1 : 1;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // Texts of different lengths are settled by the size test without reading their bytes.
  return a.size() == b.size() && compareIgnoringCase(a, b) == 0;
}

}  // namespace kaltor
