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
  if (text.find('&') == std::string_view::npos) return text;  // the common case, found fast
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

using Kind = Statement::Kind;

Kind setReference(Statement& statement, ReferenceKind kind, std::string_view name) {
  Reference& reference = statement.reference;
  reference.kind = kind;
  reference.name.assign(name);
  reference.inFile.clear();
  reference.dynamic = !name.empty() && isDynamic(name);
  reference.additive = false;
  reference.line = 0;
  return Kind::kReference;
}

bool isNameByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// DO WHILE and DO CASE open a block, also when the condition follows without a blank:
// `DO WHILE(x)`, `DO WHILE.T.`, `DO WHILE!EOF()`. A macro (`DO WHILE&n`) is a name.
bool opensBlock(std::string_view name) {
  std::size_t end = 0;
  while (end < name.size() && isNameByte(name[end])) ++end;
  if (end < name.size() && name[end] == '&') return false;
  const std::string_view word = name.substr(0, end);
  return isKeyword(word, "WHILE") || isKeyword(word, "CASE");
}

Kind readDo(Words& words, Statement& statement) {
  const std::string_view name = words.nextName();
  if (name.empty() || opensBlock(name)) return Kind::kOther;
  const std::string_view after = words.next();
  // DO FORM name runs a screen form of later dialects; a program called FORM is still called.
  if (isKeyword(name, "FORM") && !after.empty() && !isKeyword(after, "WITH") &&
      !isKeyword(after, "IN")) {
    return Kind::kOther;
  }
  if (isKeyword(after, "IN")) {
    const std::string_view file = words.nextName();
    if (!file.empty()) {
      setReference(statement, ReferenceKind::kCallIn, name);
      statement.reference.inFile.assign(file);
      statement.reference.dynamic = statement.reference.dynamic || isDynamic(file);
      return Kind::kReference;
    }
  }
  return setReference(statement, ReferenceKind::kCall, name);
}

Kind readSet(Words& words, Statement& statement) {
  const std::string_view what = words.next();
  const bool procedure = isKeyword(what, "PROCEDURE");
  if (!procedure && !isKeyword(what, "FORMAT")) return Kind::kOther;
  if (!isKeyword(words.next(), "TO")) return Kind::kOther;
  const std::string_view name = words.nextName();
  if (!procedure) {
    // SET FORMAT TO with no name closes the format file: nothing is named.
    return name.empty() ? Kind::kOther : setReference(statement, ReferenceKind::kFormat, name);
  }
  setReference(statement, ReferenceKind::kSetProcedure, name);
  statement.reference.additive = !name.empty() && isKeyword(words.next(), "ADDITIVE");
  return Kind::kReference;
}

Kind readForm(Words& words, Statement& statement, ReferenceKind kind) {
  if (!isKeyword(words.next(), "FORM")) return Kind::kOther;
  const std::string_view name = words.nextName();
  return name.empty() ? Kind::kOther : setReference(statement, kind, name);
}

Kind readHeading(Words& words, Statement& statement) {
  const std::string_view word = words.next();
  // FUNCTION name(params) in the dialects that have parameters in the heading.
  statement.headingName = word.substr(0, word.find('('));
  return statement.headingName.empty() ? Kind::kOther : Kind::kHeading;
}

}  // namespace

Command commandOf(std::string_view text) {
  // The first word as Words finds it, cut by a `&&` comment too.
  std::size_t end = 0;
  while (end < text.size() && !isBlank(text[end])) ++end;
  const std::string_view first = text.substr(0, end);
  const std::string_view word = first.substr(0, first.find("&&"));
  if (word.size() < 2 || word.size() > 9) return Command::kNone;
  switch (asciiUpper(word.front())) {
    case 'C':
      return isKeyword(word, "CLOSE") ? Command::kClose : Command::kNone;
    case 'D':
      return isKeyword(word, "DO") ? Command::kDo : Command::kNone;
    case 'F':
      return isKeyword(word, "FUNCTION") ? Command::kHeading : Command::kNone;
    case 'L':
      return isKeyword(word, "LABEL") ? Command::kLabel : Command::kNone;
    case 'P':
      return isKeyword(word, "PROCEDURE") ? Command::kHeading : Command::kNone;
    case 'R':
      return isKeyword(word, "REPORT") ? Command::kReport : Command::kNone;
    case 'S':
      return isKeyword(word, "SET") ? Command::kSet : Command::kNone;
    case 'T':
      return isKeyword(word, "TEXT") ? Command::kText : Command::kNone;
    default:  // `*`, `&&`, NOTE and the rest
      return Command::kNone;
  }
}

Statement::Kind readStatement(std::string_view text, Command command, Statement& statement) {
  Words words(withoutComment(text));
  words.next();
  // `name = value` is an assignment whatever the name: `do = 1`, `text = "x"`.
  if (words.atAssignment()) return Kind::kOther;
  switch (command) {
    case Command::kDo:
      return readDo(words, statement);
    case Command::kSet:
      return readSet(words, statement);
    case Command::kClose: {
      // CLOSE ALL closes every file, the procedure files with the rest.
      const std::string_view what = words.next();
      if (!isKeyword(what, "PROCEDURE") && !isKeyword(what, "ALL")) return Kind::kOther;
      return setReference(statement, ReferenceKind::kCloseProcedure, "");
    }
    case Command::kReport:
      return readForm(words, statement, ReferenceKind::kReportForm);
    case Command::kLabel:
      return readForm(words, statement, ReferenceKind::kLabelForm);
    case Command::kHeading:
      return readHeading(words, statement);
    case Command::kText:
      return Kind::kTextStart;
    case Command::kNone:
      break;
  }
  return Kind::kOther;
}

bool endsTextBlock(std::string_view text) {
  Words words(text);
  return isKeyword(words.next(), "ENDTEXT");
}

}  // namespace kaltor
