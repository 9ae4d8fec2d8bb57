#include "dialect/clipper_statement.h"

#include <optional>

#include "dialect/lexical.h"

namespace kaltor {

namespace {

// `#include "x"`, `#include 'x'` or `#include <x>`: the name and whether it is <x>.
bool readInclude(std::string_view text, ClipperStatement& out) {
  if (text.empty() || text.front() != '#') return false;
  std::size_t pos = 1;
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  std::size_t end = pos;
  while (end < text.size() && isNameByte(text[end])) ++end;
  if (!equalsFolded(text.substr(pos, end - pos), "INCLUDE")) return false;
  while (end < text.size() && isBlank(text[end])) ++end;
  if (end >= text.size()) return false;
  const char open = text[end];
  const char close = open == '<' ? '>' : (open == '"' || open == '\'' ? open : 0);
  if (close == 0) return false;
  const std::size_t closeAt = text.find(close, end + 1);
  if (closeAt == std::string_view::npos) return false;
  const std::string_view name = trimmed(text.substr(end + 1, closeAt - end - 1));
  if (name.empty()) return false;
  out.includeName = name;
  out.systemInclude = open == '<';
  return true;
}

// The names of a comma-separated list, blanks around each ignored.
void readNameList(std::string_view list, std::vector<std::string_view>& names) {
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view name = trimmed(list.substr(0, comma));
    if (!name.empty()) names.push_back(name);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
}

// A name after TO: a word, or an expression in parentheses up to its matching `)`.
std::string_view readFormatName(std::string_view text, std::size_t pos) {
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  if (pos >= text.size()) return {};
  if (text[pos] != '(') return nextWord(text, pos);
  int depth = 0;
  for (std::size_t end = pos; end < text.size(); ++end) {
    if (text[end] == '(') ++depth;
    if (text[end] == ')' && --depth == 0) return text.substr(pos, end + 1 - pos);
  }
  return trimmed(text.substr(pos));
}

// The block statement the words begin, if any.
std::optional<ClipperStatement::Block> blockOf(std::string_view first, std::string_view text,
                                               std::size_t pos) {
  using Block = ClipperStatement::Block;
  if (startsAssignment(text.substr(pos))) return std::nullopt;
  // END is no abbreviation (ENDIF, ENDDO and ENDCASE are dBase's words, read as dBase reads
  // them); the Harbour closers are whole words, since ENDS could be ENDSCAN.
  if (equalsFolded(first, "END") || equalsFolded(first, "ENDSWITCH") ||
      equalsFolded(first, "ENDSEQUENCE") || equalsFolded(first, "ENDWITH")) {
    return Block::kEnd;
  }
  if (isKeyword(first, "RECOVER")) return Block::kRecover;
  if (isKeyword(first, "ALWAYS")) return Block::kAlways;
  if (isKeyword(first, "SWITCH")) return Block::kSwitch;
  const bool alone = trimmed(text.substr(pos)).empty();
  if (isKeyword(first, "WHILE") && !alone) return Block::kWhile;
  // xHarbour's words are whole words, each alone on its statement (CATCH with its variable).
  if (equalsFolded(first, "TRY") && alone) return Block::kBeginSequence;
  if (equalsFolded(first, "FINALLY") && alone) return Block::kAlways;
  if (equalsFolded(first, "DEFAULT") && alone) return Block::kDefault;
  if (equalsFolded(first, "CATCH")) {
    std::size_t after = pos;
    nextWord(text, after);
    if (trimmed(text.substr(after)).empty()) return Block::kRecover;
  }
  if (equalsFolded(first, "BEGIN") && isKeyword(nextWord(text, pos), "SEQUENCE")) {
    return Block::kBeginSequence;
  }
  if (equalsFolded(first, "WITH") && equalsFolded(nextWord(text, pos), "OBJECT")) {
    return Block::kWithObject;
  }
  return std::nullopt;
}

}  // namespace

ClipperStatement::Kind readClipperStatement(std::string_view statement, ClipperStatement& out) {
  using Kind = ClipperStatement::Kind;
  out.kind = Kind::kOther;
  out.names.clear();
  const std::string_view text = trimmed(statement);
  if (readInclude(text, out)) return out.kind = Kind::kInclude;
  if (const std::optional<Heading> heading = readHeading(Dialect::kClipper, text)) {
    out.heading = *heading;
    return out.kind = Kind::kHeading;
  }
  if (readClassStatement(text, out.classStatement) != ClassStatement::Kind::kNone) {
    return out.kind = Kind::kClass;
  }
  std::size_t pos = 0;
  const std::string_view first = nextWord(text, pos);
  if (const std::optional<ClipperStatement::Block> block = blockOf(first, text, pos)) {
    out.block = *block;
    return out.kind = Kind::kBlock;
  }
  if (isKeyword(first, "EXTERNAL") || isKeyword(first, "REQUEST")) {
    // `request = 1` is an assignment, not a list.
    if (startsAssignment(text.substr(pos))) return out.kind;
    readNameList(trimmed(text.substr(pos)), out.names);
    if (!out.names.empty()) out.kind = Kind::kRequest;
    return out.kind;
  }
  if (equalsFolded(first, "SET")) {
    if (!isKeyword(nextWord(text, pos), "FORMAT") || !equalsFolded(nextWord(text, pos), "TO")) {
      return out.kind;
    }
    out.formatName = readFormatName(text, pos);
    if (!out.formatName.empty()) out.kind = Kind::kSetFormat;
  }
  return out.kind;
}

void splitClipperStatements(std::string_view line, std::vector<std::string_view>& statements) {
  statements.clear();
  // A directive's `;`s are its own (`#command X => A() ; B()`).
  if (const std::string_view code = trimmed(line); !code.empty() && code.front() == '#') {
    statements.push_back(code);
    return;
  }
  std::size_t begin = 0;
  const auto add = [&](std::size_t end) {
    const std::string_view part = trimmed(line.substr(begin, end - begin));
    if (!part.empty()) statements.push_back(part);
    begin = end + 1;
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"' || c == '\'' || (c == '[' && bracketOpensString(Dialect::kClipper, line, i))) {
      i = endOfString(line, i) - 1;
    } else if (c == ';') {
      add(i);
    }
  }
  add(line.size());
}

}  // namespace kaltor
