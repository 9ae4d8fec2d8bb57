/*
 * Turns the code kept in a screen, menu or report table into the facts a program source would
 * give. tableProgramFacts first creates the main unit, then passes each snippet to addStatements
 * or addExpression, which append to the same SourceFacts. Both read a snippet on its own and then
 * move its line numbers by the snippet's firstLine. tableProgramText joins the same snippets under
 * the same line end rule, so numbers and text agree. The remaining functions judge a path by its
 * extension alone.
 */
#include "graph/table_program.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialect/function_calls.h"
#include "dialect/runtime_names.h"
#include "graph/dbase_reader.h"
#include "graph/dbase_statement.h"
#include "graph/macro_targets.h"
#include "tables/snippet_list.h"

namespace kaltor {

namespace {

// Screens, menus and reports are FoxPro's, whatever the dialect of the programs that run them.
constexpr Dialect kTableDialect = Dialect::kFoxPro;

// The line ends in text[0, end), as the program reader counts them (CR LF one, LF or CR one).
std::uint32_t lineEndsBefore(std::string_view text, std::size_t end) {
  std::uint32_t ends = 0;
  for (std::size_t i = 0; i < end && i < text.size(); ++i) {
    // A CR with an LF after it is passed over and the LF counted, so "a\r\nb" holds one line end
    // before offset 3.
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
      ++ends;
    }
  }
  return ends;
}

bool endsWithLineEnd(std::string_view text) {
  return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

// Whether the menu runs the snippet when one of its pads or bars is chosen.
bool runOnSelection(const CodeSnippet& snippet) {
  return snippet.part == SnippetPart::kBody;
}

void addStatements(const CodeSnippet& snippet, bool onSelection, SourceFacts* facts) {
  DbaseReader reader(kTableDialect);
  reader.feed(snippet.text);
  SourceFacts read = reader.finish();
  addMacroNames(snippet.text, kTableDialect, &read);
  const std::uint32_t shift = snippet.firstLine - 1;
  // Valid only until the second loop appends to facts->units, which may move the units in memory.
  Unit& main = facts->units.front();
  for (Reference& reference : read.units.front().references) {
    if (!namesSomething(reference.kind)) continue;
    reference.line += shift;
    if (onSelection) runAtEvent(reference, HandlerEvent::kSelection);
    main.references.push_back(std::move(reference));
  }
  // Unit 0 is the snippet's own main body, merged above. The others keep their references
  // unfiltered and unmarked by the selection event.
  for (std::size_t u = 1; u < read.units.size(); ++u) {
    Unit unit = std::move(read.units[u]);
    unit.firstLine += shift;
    unit.lastLine += shift;
    for (Reference& reference : unit.references) reference.line += shift;
    facts->units.push_back(std::move(unit));
  }
  for (std::string& folder : read.searchFolders) facts->searchFolders.push_back(std::move(folder));
}

void addExpression(const CodeSnippet& snippet, std::vector<FunctionCall>& calls,
                   SourceFacts* facts) {
  findFunctionCalls(kTableDialect, snippet.text, calls);
  std::string upper;
  for (const FunctionCall& call : calls) {
    if (call.kind != FunctionCall::Kind::kName) continue;
    // The runtime check gets an upper-case copy, while the reference keeps the name as it was
    // written.
    upper.assign(call.name);
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (runtimeTakesCall(kTableDialect, upper)) continue;
    Reference reference;
    reference.kind = ReferenceKind::kFunction;
    reference.name.assign(call.name);
    reference.line = snippet.firstLine + lineEndsBefore(snippet.text, call.offset);
    facts->units.front().references.push_back(std::move(reference));
  }
}

}  // namespace

SourceFacts tableProgramFacts(const TableCode& code, bool menu) {
  SourceFacts facts;
  // The main unit has to exist before any snippet is read, because both helpers take
  // units.front().
  facts.units.emplace_back();
  for (const CodeSnippet& snippet : code.snippets) {
    // Overwritten each time, so the last snippet sets the total: one that starts at 41 and has 3
    // lines gives 43.
    facts.lines = snippet.firstLine - 1 + lineCount(snippet.text);
    // The 2 stands for the CR LF that tableProgramText adds, which an empty snippet gets too.
    facts.bytes += snippet.text.size() + (endsWithLineEnd(snippet.text) ? 0 : 2);
  }
  std::vector<FunctionCall> calls;
  for (const CodeSnippet& snippet : code.snippets) {
    if (snippet.expression) {
      addExpression(snippet, calls, &facts);
    } else {
      addStatements(snippet, menu && runOnSelection(snippet), &facts);
    }
  }
  // The main body ends before the first heading.
  facts.units.front().lastLine =
      facts.units.size() > 1 ? facts.units[1].firstLine - 1 : facts.lines;
  return facts;
}

namespace {

// The extension of a path's last part, without its dot; empty when it has none.
std::string_view extensionOf(std::string_view path) {
  const std::size_t dot = path.find_last_of('.');
  // A separator after the last dot means the dot belongs to a folder, so "a.b/c" has no extension.
  if (dot == std::string_view::npos || path.find_first_of("/\\", dot) != std::string_view::npos) {
    return {};
  }
  return path.substr(dot + 1);
}

bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<GeneratingTable> generatingTableOf(std::string_view programPath) {
  const std::string_view extension = extensionOf(programPath);
  const bool screen = sameLetters(extension, "SPR");
  if (!screen && !sameLetters(extension, "MPR")) return std::nullopt;
  // The first letter alone sets the case of the new extension: "x.Spr" gives "x.SCX". The match
  // above ensures there is a first letter.
  const bool lower = extension[0] >= 'a' && extension[0] <= 'z';
  // Only the extension is cut off, so the dot stays in the path.
  GeneratingTable table{std::string(programPath.substr(0, programPath.size() - extension.size())),
                        screen};
  table.path += screen ? (lower ? "scx" : "SCX") : (lower ? "mnx" : "MNX");
  return table;
}

bool isFormatFile(std::string_view path) {
  return sameLetters(extensionOf(path), "FMT");
}

bool isReportTable(std::string_view path) {
  const std::string_view extension = extensionOf(path);
  return sameLetters(extension, "FRX") || sameLetters(extension, "LBX");
}

std::string tableProgramText(const TableCode& code) {
  std::string text;
  for (const CodeSnippet& snippet : code.snippets) {
    text += snippet.text;
    if (!endsWithLineEnd(snippet.text)) text += "\r\n";
  }
  return text;
}

}  // namespace kaltor
