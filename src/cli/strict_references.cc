/*
 * Collects the references a strict run reports, matches them against an allow list and words them
 * as lines. They come from two sources, the graph's edges and the build list's files that have no
 * path, and are merged, sorted and reduced to one of each. An allow file is read whole, then split
 * into entries that count as places or as names by their shape alone. A reference is accepted by
 * its place first, then by its name: missing names compare folded, dynamic expressions exactly as
 * written.
 */
#include "cli/strict_references.h"

#include <algorithm>
#include <tuple>

#include "cli/run_messages.h"
#include "graph/reference_name.h"
#include "render/graph_text.h"

namespace kaltor {

namespace {

std::string_view trimmed(std::string_view text) {
  // The carriage return counts as a blank, so a file with CR LF line ends gives the same entries.
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// `file:line`: a colon and digits only after it.
bool isPlace(std::string_view entry) {
  // The last colon decides: `C:/app/MAIN.PRG:12` is a place, while `C:` and `:12` are not.
  const std::size_t colon = entry.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == entry.size()) return false;
  return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(colon) + 1, entry.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

bool holds(const std::vector<std::string>& list, std::string_view entry) {
  return std::find(list.begin(), list.end(), entry) != list.end();
}

}  // namespace

std::vector<BrokenReference> brokenReferences(const CallGraph& graph, bool missingOnly) {
  std::vector<BrokenReference> references;
  for (const Edge& edge : graph.edges) {
    const Node& node = graph.nodes[edge.to];
    const bool dynamic = node.kind == NodeKind::kDynamic;
    if (node.kind != NodeKind::kMissing && !(dynamic && !missingOnly)) continue;
    // A dynamic reference takes its name from the node, a missing one from the spelling at this
    // edge.
    const std::string_view name = dynamic ? nameOf(graph, node) : spellingOf(graph, edge);
    references.push_back(BrokenReference{std::string(filePlace(graph, edge.file)), edge.line,
                                         dynamic, std::string(name)});
  }
  for (const ListedFile& file : graph.buildList.files) {
    if (!file.path)
      references.push_back(BrokenReference{graph.buildList.file, 0, false, file.name});
  }
  // One key serves both the sort and the removal of duplicates. The sort must come first, since
  // std::unique drops only neighbours: two uses of one missing name on the same line end as one
  // entry.
  auto key = [](const BrokenReference& r) { return std::tie(r.file, r.line, r.name, r.dynamic); };
  std::sort(references.begin(), references.end(),
            [&key](const BrokenReference& a, const BrokenReference& b) { return key(a) < key(b); });
  references.erase(std::unique(references.begin(), references.end(),
                               [&key](const BrokenReference& a, const BrokenReference& b) {
                                 return key(a) == key(b);
                               }),
                   references.end());
  return references;
}

AllowList parseAllowList(std::string_view text) {
  AllowList list;
  while (!text.empty()) {
    // On a last line without a line feed, `end` is npos: substr takes all that is left and the
    // text is emptied, which ends the loop.
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // The comment is cut before trimming, so the blanks ahead of it go too: `main.prg:12  # old`
    // leaves `main.prg:12`.
    line = trimmed(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    if (isPlace(line)) {
      list.places.emplace_back(line);
    } else {
      // The entry doesn't tell which kind of name it is, so it is kept both ways, folded and as
      // written.
      list.names.push_back(foldedName(line));
      list.expressions.emplace_back(line);
    }
  }
  return list;
}

bool allows(const AllowList& list, const BrokenReference& reference) {
  if (holds(list.places, reference.file + ":" + std::to_string(reference.line))) return true;
  if (reference.dynamic) return holds(list.expressions, reference.name);
  // A missing file may be named as the source names it, without the extension added.
  const std::string folded = foldedName(reference.name);
  // Only a name without a folder may drop its extension: `report` accepts a missing `REPORT.PRG`,
  // but not `SUB/REPORT.PRG`.
  const std::size_t dot = folded.rfind('.');
  return holds(list.names, folded) ||
         (dot != std::string::npos && folded.find('/') == std::string::npos &&
          holds(list.names, folded.substr(0, dot)));
}

std::optional<std::string> readAllowFile(FileSystem& fileSystem, const std::string& path,
                                         FsError* error) {
  auto file = fileSystem.openForReading(path, error);
  if (!file) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (;;) {
    const SourceFile::ReadResult read = file->read(buffer, sizeof buffer);
    if (read.error != FsError::kNone) {
      *error = read.error;
      static_cast<void>(file->close());
      return std::nullopt;
    }
    // No bytes and no error is the end of the file.
    if (read.bytes == 0) break;
    text.append(buffer, read.bytes);
  }
  *error = file->close();
  // A failed close discards the text as well, so the caller gets either the whole file or an
  // error.
  if (*error != FsError::kNone) return std::nullopt;
  return text;
}

std::string brokenReferenceLine(const BrokenReference& reference) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on `":" + std::to_string(n)`.
  std::string out = shownName(reference.file);
  if (reference.line != 0) out.append(":").append(std::to_string(reference.line));
  out.append(reference.dynamic ? ": dynamic " : ": missing ");
  out.append(shownName(reference.name)).append("\n");
  return out;
}

}  // namespace kaltor
