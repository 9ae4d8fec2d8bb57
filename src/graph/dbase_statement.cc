#include "graph/dbase_statement.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace kaltor {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

char asciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether `word` is `keyword` (upper case) in any letter case or, for a keyword of more than
// four letters, an abbreviation of it to four letters or more.
bool isKeyword(std::string_view word, std::string_view keyword) {
  const std::size_t shortest = std::min<std::size_t>(keyword.size(), 4);
  if (word.size() < shortest || word.size() > keyword.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (asciiUpper(word[i]) != keyword[i]) return false;
  }
  return true;
}

// The closing delimiter of a string literal opened by `c`, or 0 when `c` opens none.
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

// The text before its `&&` comment. A `&&` inside a string literal ("...", '...', [...])
// is part of the string; a literal left open runs to the end of the text.
std::string_view withoutComment(std::string_view text) {
  char closer = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (closer != 0) {
      if (c == closer) closer = 0;
    } else if (c == '&' && i + 1 < text.size() && text[i + 1] == '&') {
      return text.substr(0, i);
    } else {
      closer = stringCloser(c);
    }
  }
  return text;
}

// Reads a statement's words left to right. A word runs up to the next blank, tab or end.
class Words {
 public:
  explicit Words(std::string_view text) : text_(text) {}

  std::string_view next() {
    skipBlanks();
    const std::size_t begin = pos_;
    while (pos_ < text_.size() && !isBlank(text_[pos_])) ++pos_;
    return text_.substr(begin, pos_ - begin);
  }

  // A file or procedure name: a word, or an expression in parentheses taken whole up to its
  // matching `)` (blanks and string literals inside it included; when it is left open, the
  // rest of the statement).
  std::string_view nextName() {
    skipBlanks();
    if (pos_ >= text_.size() || text_[pos_] != '(') return next();
    const std::size_t begin = pos_;
    int depth = 0;
    char closer = 0;
    for (; pos_ < text_.size(); ++pos_) {
      const char c = text_[pos_];
      if (closer != 0) {
        if (c == closer) closer = 0;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (--depth == 0) {
          ++pos_;
          return text_.substr(begin, pos_ - begin);
        }
      } else {
        closer = stringCloser(c);
      }
    }
    std::size_t end = text_.size();
    while (end > begin && isBlank(text_[end - 1])) --end;
    return text_.substr(begin, end - begin);
  }

  bool atAssignment() {
    skipBlanks();
    return pos_ < text_.size() && text_[pos_] == '=';
  }

 private:
  void skipBlanks() {
    while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// A name made at run time: a macro (`&prog`, `MENU&n`), an expression in parentheses, or
// `?` (the user picks the file when the statement runs).
bool isDynamic(std::string_view name) {
  return name.find('&') != std::string_view::npos || name.front() == '(' || name == "?";
}

Statement reference(ReferenceKind kind, std::string_view name) {
  Statement statement;
  statement.kind = Statement::Kind::kReference;
  statement.reference.kind = kind;
  statement.reference.name = std::string(name);
  statement.reference.dynamic = !name.empty() && isDynamic(name);
  return statement;
}

// DO WHILE and DO CASE open a block; `DO WHILE(x)` as well.
bool opensBlock(std::string_view name) {
  const std::string_view word = name.substr(0, name.find('('));
  return isKeyword(word, "WHILE") || isKeyword(word, "CASE");
}

Statement readDo(Words& words) {
  const std::string_view name = words.nextName();
  if (name.empty() || opensBlock(name)) return {};
  const std::string_view after = words.next();
  // DO FORM name runs a screen form of later dialects; a program called FORM is still called.
  if (isKeyword(name, "FORM") && !after.empty() && !isKeyword(after, "WITH") &&
      !isKeyword(after, "IN")) {
    return {};
  }
  if (isKeyword(after, "IN")) {
    const std::string_view file = words.nextName();
    if (!file.empty()) {
      Statement statement = reference(ReferenceKind::kCallIn, name);
      statement.reference.inFile = std::string(file);
      statement.reference.dynamic = statement.reference.dynamic || isDynamic(file);
      return statement;
    }
  }
  return reference(ReferenceKind::kCall, name);
}

Statement readSet(Words& words) {
  const std::string_view what = words.next();
  const bool procedure = isKeyword(what, "PROCEDURE");
  if (!procedure && !isKeyword(what, "FORMAT")) return {};
  if (!isKeyword(words.next(), "TO")) return {};
  const std::string_view name = words.nextName();
  if (!procedure) {
    // SET FORMAT TO with no name closes the format file: nothing is named.
    return name.empty() ? Statement{} : reference(ReferenceKind::kFormat, name);
  }
  Statement statement = reference(ReferenceKind::kSetProcedure, name);
  statement.reference.additive = !name.empty() && isKeyword(words.next(), "ADDITIVE");
  return statement;
}

Statement readForm(Words& words, ReferenceKind kind) {
  if (!isKeyword(words.next(), "FORM")) return {};
  const std::string_view name = words.nextName();
  return name.empty() ? Statement{} : reference(kind, name);
}

Statement readHeading(Words& words) {
  const std::string_view word = words.next();
  // FUNCTION name(params) in the dialects that have parameters in the heading.
  const std::string_view name = word.substr(0, word.find('('));
  if (name.empty()) return {};
  Statement statement;
  statement.kind = Statement::Kind::kHeading;
  statement.headingName = name;
  return statement;
}

}  // namespace

Statement readStatement(std::string_view text) {
  // Only these letters begin a statement that matters; `*`, `&&` and the rest are passed over.
  switch (asciiUpper(text.empty() ? '\0' : text.front())) {
    case 'C':
    case 'D':
    case 'F':
    case 'L':
    case 'P':
    case 'R':
    case 'S':
    case 'T':
      break;
    default:
      return {};
  }
  Words words(withoutComment(text));
  const std::string_view command = words.next();
  // `name = value` is an assignment whatever the name: `do = 1`, `text = "x"`.
  if (words.atAssignment()) return {};
  if (isKeyword(command, "DO")) return readDo(words);
  if (isKeyword(command, "SET")) return readSet(words);
  if (isKeyword(command, "CLOSE")) {
    if (!isKeyword(words.next(), "PROCEDURE")) return {};
    return reference(ReferenceKind::kCloseProcedure, "");
  }
  if (isKeyword(command, "REPORT")) return readForm(words, ReferenceKind::kReportForm);
  if (isKeyword(command, "LABEL")) return readForm(words, ReferenceKind::kLabelForm);
  if (isKeyword(command, "PROCEDURE") || isKeyword(command, "FUNCTION")) {
    return readHeading(words);
  }
  if (isKeyword(command, "TEXT")) {
    Statement statement;
    statement.kind = Statement::Kind::kTextStart;
    return statement;
  }
  return {};
}

bool endsTextBlock(std::string_view text) {
  Words words(text);
  return isKeyword(words.next(), "ENDTEXT");
}

}  // namespace kaltor
