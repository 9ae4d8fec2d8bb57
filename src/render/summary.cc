/*
 * Builds the summary in two stages: summarize fills a SummaryAnswer from the graph and the folder
 * listing, and writeSummary turns it into text. The on-disk counts are taken first, because they
 * also set the `missing` optionals that the pass over the nodes increments. Included files are
 * told apart before that pass, so that they stay out of the other rows.
 */
#include "render/summary.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

#include "render/deepest_chain.h"
#include "render/escaped_text.h"
#include "render/graph_text.h"
#include "render/reached.h"

namespace kaltor {

namespace {

// Null for a kind without a row of its own. summarize tests for that; countOnDisk doesn't, so each
// folder file must be of one of these four kinds.
SummaryRow* rowOf(SummaryAnswer& answer, NodeKind kind) {
  switch (kind) {
    case NodeKind::kProgram:
      return &answer.programFiles;
    case NodeKind::kForm:
      return &answer.forms;
    case NodeKind::kLabel:
      return &answer.labels;
    case NodeKind::kFormat:
      return &answer.formats;
    default:
      return nullptr;
  }
}

// Starts the four rows at zero, which makes them print a number where an unset count prints `-`,
// then adds one per distinct file.
void countOnDisk(SummaryAnswer& answer, const FolderFiles& folders) {
  for (SummaryRow* row : {&answer.programFiles, &answer.forms, &answer.labels, &answer.formats}) {
    row->onDisk = 0;
    row->missing = 0;
  }
  // A file under two names counts once, by the first of them in path order.
  struct Named {
    std::uint64_t device;
    std::uint64_t file;
    std::size_t index;
    bool operator<(const Named& other) const {
      return std::tie(device, file, index) < std::tie(other.device, other.file, other.index);
    }
  };
  std::vector<Named> named;
  named.reserve(folders.files.size());
  for (std::size_t i = 0; i < folders.files.size(); ++i) {
    named.push_back({folders.files[i].device, folders.files[i].file, i});
  }
  // Brings the names of one file together, lowest index first. If entries 0 and 3 are the same
  // file, entry 0 is counted, under its own kind, and entry 3 is skipped.
  std::sort(named.begin(), named.end());
  for (std::size_t i = 0; i < named.size(); ++i) {
    if (i > 0 && named[i].device == named[i - 1].device && named[i].file == named[i - 1].file) {
      continue;
    }
    ++*rowOf(answer, folders.files[named[i].index].kind)->onDisk;
  }
}

// Uses sets because several statements may name one file, which counts once.
void countProcedureFiles(const CallGraph& graph, SummaryAnswer& answer) {
  std::set<NodeId> files;
  std::set<NodeId> missing;
  for (const Edge& edge : graph.edges) {
    if (edge.to >= graph.nodes.size()) continue;
    const Node& target = graph.nodes[edge.to];
    if (edge.kind == EdgeKind::kSetProcedure) {
      if (target.kind == NodeKind::kProgram) files.insert(edge.to);
      if (target.kind == NodeKind::kMissing) missing.insert(edge.to);
    } else if (edge.kind == EdgeKind::kCallIn && target.kind == NodeKind::kProcedure) {
      // The edge leads to the procedure, so its file is what counts: calls to two procedures of
      // one file add a single entry.
      files.insert(target.file);
    }
  }
  answer.procedureFiles.reached = files.size();
  answer.procedureFiles.missing = missing.size();
}

// Right-aligns the count in nine columns, the width of each heading: 42 gets two spaces, five of
// padding, then its digits. A number of more than seven digits widens its column, and the test
// keeps the unsigned subtraction from wrapping.
void appendCount(std::string& out, const std::optional<std::uint64_t>& count) {
  const std::string text = count ? std::to_string(*count) : std::string("-");
  out.append("  ").append(text.size() < 7 ? 7 - text.size() : 0, ' ').append(text);
}

}  // namespace

SummaryAnswer summarize(const CallGraph& graph, const FolderFiles& folders) {
  SummaryAnswer answer;
  countOnDisk(answer, folders);
  const std::vector<bool> run = unitsRun(graph);
  std::vector<bool> included(graph.nodes.size(), false);
  for (const Edge& edge : graph.edges) {
    if (edge.kind == EdgeKind::kInclude && edge.to < graph.nodes.size()) included[edge.to] = true;
  }
  // Set here because countOnDisk leaves this row alone, and the increment below needs a value.
  answer.includedFiles.missing = 0;
  std::uint64_t defined = 0;
  for (NodeId id = 0; id < graph.nodes.size(); ++id) {
    const Node& node = graph.nodes[id];
    // Tested before the kind, so an included file is counted in this row alone, even if it is a
    // program node or a missing one.
    if (included[id]) {
      if (node.kind == NodeKind::kMissing) {
        ++*answer.includedFiles.missing;
      } else {
        ++answer.includedFiles.reached;
      }
    } else if (node.kind == NodeKind::kProcedure) {
      // Every procedure of the graph counts as defined, whether or not a start program gets to it;
      // only those with a reached visit count as run.
      ++defined;
      if (run[id]) ++answer.procedures.reached;
    } else if (node.kind == NodeKind::kMissing) {
      // A missing node goes to the row of the kind its reference expected. A missing procedure has
      // no row and is not counted.
      if (SummaryRow* row = rowOf(answer, node.expected)) ++*row->missing;
    } else if (SummaryRow* row = rowOf(answer, node.kind);
               row != nullptr && node.path != StringTable::kNone) {
      ++row->reached;
    }
  }
  // A screen set's node stands for its first screen; the others are read for it too.
  for (const TableProgram& table : graph.tablePrograms) {
    if (table.program < graph.nodes.size() &&
        graph.nodes[table.program].path != StringTable::kNone) {
      // A set of three screens adds two here, its node having been counted above.
      answer.programFiles.reached += table.otherScreens.size();
    }
  }
  // For procedures the `on disk` column holds the number defined, and `missing` stays unset.
  answer.procedures.onDisk = defined;
  countProcedureFiles(graph, answer);
  // Counts references, not targets: two statements leading to the same dynamic node add two.
  for (const Edge& edge : graph.edges) {
    if (edge.to < graph.nodes.size() && graph.nodes[edge.to].kind == NodeKind::kDynamic) {
      ++answer.dynamicReferences;
    }
  }
  answer.tablePrograms = graph.tablePrograms.size();
  for (const TableProgram& table : graph.tablePrograms) {
    if (!table.error.empty()) ++answer.badTables;
  }
  answer.buildFile = graph.buildList.file;
  // The index is shared with `listedReached`, which runs parallel to the list; an entry beyond its
  // end counts as not reached.
  for (std::size_t i = 0; i < graph.buildList.files.size(); ++i) {
    const ListedFile& file = graph.buildList.files[i];
    // Comes before the program test, so a listed file of another sort is also reported when it has
    // no path.
    if (!file.path) answer.listedNotOnDisk.push_back(file.name);
    if (!file.program) continue;
    ++answer.listedPrograms;
    if (i < folders.listedReached.size() && folders.listedReached[i]) ++answer.listedReached;
  }
  answer.linesRead = graph.linesRead;
  answer.bytesRead = graph.bytesRead;
  answer.deepestChain = deepestChain(graph);
  return answer;
}

void writeSummary(const CallGraph& graph, const SummaryAnswer& answer, std::string& out) {
  // Has to be at least as long as the longest label, `procedure files` with 15 characters, because
  // the padding below is an unsigned subtraction.
  constexpr std::size_t kLabelWidth = 16;
  out.append(kLabelWidth, ' ').append("  reached  on disk  missing\n");
  const std::pair<const char*, const SummaryRow*> rows[] = {
      {"program files", &answer.programFiles},
      {"procedure files", &answer.procedureFiles},
      {"procedures", &answer.procedures},
      {"forms", &answer.forms},
      {"labels", &answer.labels},
      {"formats", &answer.formats},
  };
  for (const auto& [label, row] : rows) {
    const std::string text(label);
    out.append(text).append(kLabelWidth - text.size(), ' ');
    appendCount(out, row->reached);
    appendCount(out, row->onDisk);
    appendCount(out, row->missing);
    out.push_back('\n');
  }
  // A procedure file is a program file too: said, so that the two rows are not added up.
  if (const std::uint64_t both = answer.procedureFiles.reached; both > 0) {
    out.append("program files include the ").append(std::to_string(both));
    out.append(both == 1 ? " procedure file\n" : " procedure files\n");
  }
  const SummaryRow& included = answer.includedFiles;
  if (included.reached > 0 || included.missing.value_or(0) > 0) {
    out.append("included files: ").append(std::to_string(included.reached));
    out.append(" (missing: ").append(std::to_string(included.missing.value_or(0))).append(")\n");
  }
  // Said where they differ from a dBase III reading with nothing out of order.
  if (graph.dialect != "dbase") {
    out.append("dialect: ").append(graph.dialect);
    if (!graph.dialectEvidence.empty()) out.append(" (").append(graph.dialectEvidence).append(")");
    out.push_back('\n');
  }
  // From here on a line appears only if there is something to report, and each ends itself with a
  // line feed.
  if (!answer.buildFile.empty()) {
    out.append("build list ");
    appendEscaped(out, answer.buildFile);
    out.append(": ")
        .append(std::to_string(answer.listedReached))
        .append(" of ")
        .append(std::to_string(answer.listedPrograms))
        .append(" programs reached\n");
  }
  if (!answer.listedNotOnDisk.empty()) {
    out.append("named by the build list, not on disk:");
    // The inner append returns `out`, so the space is in place before the escaped name follows it.
    for (const std::string& name : answer.listedNotOnDisk) appendEscaped(out.append(" "), name);
    out.push_back('\n');
  }
  if (graph.unbalancedUnits > 0) {
    out.append("units read with unbalanced structure: ")
        .append(std::to_string(graph.unbalancedUnits))
        .push_back('\n');
  }
  if (!graph.globalsDefinedTwice.empty()) {
    out.append("globals several linked files define (the first in link order runs):");
    for (const std::string& name : graph.globalsDefinedTwice) out.append(" ").append(name);
    out.push_back('\n');
  }
  // Written without a line end: each later piece begins with one, so the line about tables can
  // drop out without leaving a gap. The last append of the function ends the final line.
  out.append("dynamic references: ").append(std::to_string(answer.dynamicReferences));
  if (answer.tablePrograms > 0) {
    out.append("\nscreens, menus and reports read from their tables: ")
        .append(std::to_string(answer.tablePrograms))
        .append(" (bad tables: ")
        .append(std::to_string(answer.badTables))
        .append(")");
  }
  out.append("\nsource lines read: ").append(std::to_string(answer.linesRead));
  out.append("\nbytes read: ").append(std::to_string(answer.bytesRead));
  out.append("\ndeepest call chain: ").append(std::to_string(answer.deepestChain.size()));
  // Opens the list at the first unit and divides it afterwards: a chain of three reads `3 (A > B >
  // C)`, an empty one just `0`.
  const char* separator = " (";
  for (const NodeId unit : answer.deepestChain) {
    out.append(separator).append(nodeItemText(graph, graph.nodes[unit]));
    separator = " > ";
  }
  out.append(answer.deepestChain.empty() ? "\n" : ")\n");
}

}  // namespace kaltor
