/*
 * Holds the character-level rules by which the dialect readers split a statement into words,
 * strings and comments. The functions keep no state, and the views they return point into the
 * caller's text, so that text must outlive them. A scanner asks first whether a quote or bracket
 * opens a string and then jumps to its end, so that commas, brackets and comment marks inside the
 * string are passed over.
 */
#include "dialect/lexical.h"

#include <algorithm>

namespace kaltor {

bool equalsFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
  }
  return true;
}

bool isKeyword(std::string_view word, std::string_view keyword) {
  const std::size_t shortest = std::min<std::size_t>(keyword.size(), 4);
  // For PROCEDURE the bounds are 4 and 9 letters, so `PROC` passes and `PRO` fails; for a keyword
  // of four letters or fewer, such as `FOR`, the two bounds meet and only the full word fits.
  if (word.size() < shortest || word.size() > keyword.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (asciiUpper(word[i]) != keyword[i]) return false;
  }
  return true;
}

std::string_view nextWord(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  const std::size_t begin = pos;
  while (pos < text.size() && !isBlank(text[pos])) ++pos;
  return text.substr(begin, pos - begin);
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool startsAssignment(std::string_view rest) {
  rest = trimmed(rest);
  return !rest.empty() && (rest.front() == '=' || rest.starts_with(":="));
}

char stringCloser(char c) {
  switch (c) {
    case '"':
    case '\'':
      return c;
    case '[':
      return ']';
    default:
      return 0;
  }
}

bool bracketOpensString(Dialect dialect, std::string_view text, std::size_t at) {
  if (dialect == Dialect::kDbase || at == 0) return true;
  std::size_t before = at;
  if (dialect == Dialect::kClipper) {
    while (before > 0 && isBlank(text[before - 1])) --before;
    if (before == 0) return true;
  }
  // FoxPro skips no blanks, so in `WAIT WINDOW [Saved]` this is the blank itself, which makes a
  // string; Clipper looks at the last character of the token before.
  const char c = text[before - 1];
  if (c == ')' || c == ']') return false;
  if (dialect == Dialect::kClipper && c == '}') return false;
  // A name (a macro `&v` ends in one) may be subscripted; after `.T.` or an operator, a
  // `[` opens a string.
  return !isNameByte(c);
}

std::size_t endOfString(std::string_view text, std::size_t at) {
  const std::size_t close = text.find(stringCloser(text[at]), at + 1);
  return close == std::string_view::npos ? text.size() : close + 1;
}

bool startsLineComment(Dialect dialect, std::string_view text, std::size_t at) {
  if (at + 1 >= text.size()) return false;
  if (text[at] == '&' && text[at + 1] == '&') return true;
  return dialect == Dialect::kClipper && text[at] == '/' && text[at + 1] == '/';
}

bool isCommentStatement(std::string_view statement) {
  statement = trimmed(statement);
  if (!statement.empty() && statement.front() == '*') return true;
  std::size_t end = 0;
  while (end < statement.size() && !isBlank(statement[end])) ++end;
  // The whole first word is compared, so `NOTES = 1` is not taken for a comment.
  return equalsFolded(statement.substr(0, end), "NOTE");
}

std::string_view macroVariable(std::string_view name) {
  name = trimmed(name);
  if (name.size() < 2 || name.front() != '&' || !isNameStart(name[1])) return {};
  std::size_t end = 1;
  while (end < name.size() && isNameByte(name[end])) ++end;
  if (end == name.size() || (end + 1 == name.size() && name[end] == '.')) {
    return name.substr(1, end - 1);
  }
  return {};
}

}  // namespace kaltor
