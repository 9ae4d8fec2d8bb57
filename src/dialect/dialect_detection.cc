#include "dialect/dialect_detection.h"

#include <array>
#include <cstddef>

#include "dialect/class_statement.h"
#include "dialect/heading.h"
#include "dialect/lexical.h"

namespace kaltor {

namespace {

constexpr std::array<std::string_view, 8> kFoxProExtensions = {
    ".PJX", ".PJT", ".SCX", ".SPR", ".MNX", ".MPR", ".FRX", ".FXP",
};
constexpr std::array<std::string_view, 6> kClipperExtensions = {
    ".RMK", ".LNK", ".CLP", ".HBP", ".HBM", ".CH",
};

// From the last dot on, unless a separator follows it.
std::string_view extensionOf(std::string_view name) {
  for (std::size_t i = name.size(); i-- > 0;) {
    if (name[i] == '.') return name.substr(i);
    if (name[i] == '/' || name[i] == '\\') break;
  }
  return {};
}

// The files of the kinds of `extensions`, kind by kind: one by its name, more by their count.
// Each name's extension is taken once (a folder may hold thousands of names).
template <std::size_t N>
std::string filesEvidence(const std::vector<std::string>& names,
                          const std::array<std::string_view, N>& extensions) {
  std::array<std::size_t, N> counts{};
  std::array<std::string_view, N> last{};
  for (const std::string& name : names) {
    const std::string_view extension = extensionOf(name);
    if (extension.empty()) continue;
    for (std::size_t kind = 0; kind < N; ++kind) {
      if (equalsFolded(extension, extensions[kind])) {
        ++counts[kind];
        last[kind] = name;
        break;  // the kinds' extensions differ
      }
    }
  }
  std::string evidence;
  for (std::size_t kind = 0; kind < N; ++kind) {
    if (counts[kind] == 0) continue;
    if (!evidence.empty()) evidence += ", ";
    if (counts[kind] == 1) {
      evidence += last[kind];
    } else {
      evidence += std::to_string(counts[kind]) + " " + std::string(extensions[kind]);
    }
  }
  return evidence;
}

// What in one line of START is Clipper's, if anything.
std::string_view clipperSign(std::string_view line) {
  line = trimmed(line);
  if (line.empty() || isCommentStatement(line)) return {};
  if (line.front() == '#') {
    std::size_t pos = 1;
    while (pos < line.size() && isBlank(line[pos])) ++pos;
    std::size_t end = pos;
    while (end < line.size() && isNameByte(line[end])) ++end;
    if (equalsFolded(line.substr(pos, end - pos), "INCLUDE")) return "#include";
  }
  std::size_t end = 0;
  while (end < line.size() && !isBlank(line[end])) ++end;
  const std::string_view first = line.substr(0, end);
  const std::string_view rest = trimmed(line.substr(end));
  if (isKeyword(first, "STATIC")) {
    std::size_t secondEnd = 0;
    while (secondEnd < rest.size() && isNameByte(rest[secondEnd])) ++secondEnd;
    const std::string_view second = rest.substr(0, secondEnd);
    if (isKeyword(second, "FUNCTION")) return "STATIC FUNCTION";
    if (isKeyword(second, "PROCEDURE")) return "STATIC PROCEDURE";
  }
  // Harbour's classes; FoxPro's are DEFINE CLASS.
  ClassStatement statement;
  const ClassStatement::Kind kind = readClassStatement(line, statement);
  if (kind == ClassStatement::Kind::kClass) {
    if (isKeyword(first, "CREATE")) return "CREATE CLASS";
    return isKeyword(first, "STATIC") ? "STATIC CLASS" : "CLASS";
  }
  if (kind == ClassStatement::Kind::kEndClass) return "ENDCLASS";
  if (equalsFolded(first, "LOCAL") && !rest.empty() && rest.front() != '=' &&
      !rest.starts_with(":=")) {
    return "LOCAL";
  }
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"' || c == '\'' || c == '[') {
      i = endOfString(line, i) - 1;
    } else if (c == '&' && i + 1 < line.size() && line[i + 1] == '&') {
      break;
    } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
      return "// comment";
    }
  }
  return {};
}

// What in one line of START no dBase III has, if anything: FoxPro's statements (an expression
// run as a statement, `=INKEY(0)`, `WAIT WINDOW`, `SCATTER`/`GATHER`, `PUSH`/`POP` of keys,
// menus and popups, `SET SYSMENU`, `ON SHUTDOWN`, `READ EVENTS`, `DO name IN file`), and
// those FoxPro shares with dBase IV, which it was made to run as they are (a FUNCTION
// heading, `DEFINE MENU|PAD|POPUP|BAR|WINDOW`, `ON SELECTION`, `ON PAD`, `ON KEY LABEL`,
// `ON READERROR`, `SCAN`, `PRINTJOB`). Such code has user functions, called as `Foo()`, which
// only the FoxPro reading follows; the dBase reading is dBase III's, which has none.
std::string_view foxproSign(std::string_view line) {
  line = trimmed(line);
  if (line.empty() || isCommentStatement(line)) return {};
  if (const auto heading = readHeading(Dialect::kFoxPro, line); heading && heading->function) {
    return "FUNCTION";
  }
  if (line.front() == '=' && line.size() > 1 && line[1] != '=') return "= statement";
  std::size_t pos = 0;
  const std::string_view first = nextWord(line, pos);
  if (startsAssignment(trimmed(line.substr(pos)))) return {};
  const std::string_view second = nextWord(line, pos);
  if (isKeyword(first, "WAIT")) {
    // WAIT [message] WINDOW: the message's words are passed over as words too.
    for (std::string_view word = second; !word.empty(); word = nextWord(line, pos)) {
      if (isKeyword(word, "WINDOW")) return "WAIT WINDOW";
    }
    return {};
  }
  if (isKeyword(first, "SCATTER")) return "SCATTER";
  if (isKeyword(first, "GATHER")) return "GATHER";
  if ((isKeyword(first, "PUSH") || equalsFolded(first, "POP")) &&
      (isKeyword(second, "KEY") || isKeyword(second, "MENU") || isKeyword(second, "POPUP"))) {
    return isKeyword(first, "PUSH") ? "PUSH" : "POP";
  }
  if (equalsFolded(first, "SET") && isKeyword(second, "SYSMENU")) return "SET SYSMENU";
  if (isKeyword(first, "SCAN")) return "SCAN";
  if (isKeyword(first, "PRINTJOB")) return "PRINTJOB";
  if (isKeyword(first, "DEFINE")) {
    for (const std::string_view what : {"MENU", "PAD", "POPUP", "BAR", "WINDOW"}) {
      if (isKeyword(second, what) || equalsFolded(second, what)) return "DEFINE";
    }
  }
  if (equalsFolded(first, "ON")) {
    if (isKeyword(second, "SHUTDOWN")) return "ON SHUTDOWN";
    if (isKeyword(second, "SELECTION")) return "ON SELECTION";
    if (equalsFolded(second, "PAD")) return "ON PAD";
    if (isKeyword(second, "READERROR")) return "ON READERROR";
    if (equalsFolded(second, "KEY") && isKeyword(nextWord(line, pos), "LABEL")) {
      return "ON KEY LABEL";
    }
  }
  if (equalsFolded(first, "READ") && isKeyword(second, "EVENTS")) return "READ EVENTS";
  if (equalsFolded(first, "DO") && !second.empty() && !isKeyword(second, "WHILE") &&
      !isKeyword(second, "CASE") && equalsFolded(nextWord(line, pos), "IN")) {
    return "DO ... IN";
  }
  return {};
}

// The first sign `signOf` finds in START's text, with its line: `LOCAL on line 4 of MAIN.PRG`.
template <typename SignOf>
std::string startEvidence(std::string_view startName, std::string_view text, SignOf signOf) {
  std::size_t lineNumber = 1;
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view sign = signOf(text.substr(begin, end - begin));
    if (!sign.empty()) {
      return std::string(sign) + " on line " + std::to_string(lineNumber) + " of " +
             std::string(startName);
    }
    if (end == text.size()) break;
    // CR LF is one line end; a lone CR or LF is one too.
    begin = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    ++lineNumber;
  }
  return {};
}

}  // namespace

DialectChoice detectDialect(const std::vector<std::string>& folderNames, std::string_view startName,
                            std::string_view startText) {
  std::string foxpro = filesEvidence(folderNames, kFoxProExtensions);
  if (!foxpro.empty()) return {Dialect::kFoxPro, std::move(foxpro)};
  std::string clipper = filesEvidence(folderNames, kClipperExtensions);
  startText = withoutByteOrderMark(startText);
  const std::string inStart = startEvidence(startName, startText, clipperSign);
  if (!inStart.empty()) {
    if (!clipper.empty()) clipper += ", ";
    clipper += inStart;
  }
  if (!clipper.empty()) return {Dialect::kClipper, std::move(clipper)};
  std::string foxproInStart = startEvidence(startName, startText, foxproSign);
  if (!foxproInStart.empty()) return {Dialect::kFoxPro, std::move(foxproInStart)};
  return {Dialect::kDbase, "no FoxPro or Clipper file or statement"};
}

std::string describeChoice(const DialectChoice& choice) {
  return std::string(dialectName(choice.dialect)) + " (" + choice.evidence + ")";
}

}  // namespace kaltor
