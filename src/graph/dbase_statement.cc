#include "graph/dbase_statement.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "dialect/lexical.h"
#include "dialect/located_file.h"

namespace kaltor {

namespace {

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
    return throughParentheses(pos_);
  }

  // The name of a file: as nextName, or a function's call taken whole (`LOCFILE("x", "PRG")`).
  std::string_view nextFile() {
    skipBlanks();
    std::size_t end = pos_;
    while (end < text_.size() && isNameByte(text_[end])) ++end;
    if (end == pos_ || end >= text_.size() || text_[end] != '(') return nextName();
    const std::size_t begin = pos_;
    pos_ = end;
    return throughParentheses(begin);
  }

  bool atAssignment() {
    skipBlanks();
    return pos_ < text_.size() && text_[pos_] == '=';
  }

 private:
  // From `begin` on, up to the `)` that closes the `(` at pos_ (blanks and string literals
  // inside it included; when it is left open, the rest of the statement).
  std::string_view throughParentheses(std::size_t begin) {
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
  reference.event = HandlerEvent::kNone;
  reference.line = 0;
  return Kind::kReference;
}

// DO WHILE and DO CASE open a block, also when the condition follows without a blank:
// `DO WHILE(x)`, `DO WHILE.T.`, `DO WHILE!EOF()`. A macro (`DO WHILE&n`) is a name.
std::optional<ReferenceKind> blockOpened(std::string_view name) {
  std::size_t end = 0;
  while (end < name.size() && isNameByte(name[end])) ++end;
  if (end < name.size() && name[end] == '&') return std::nullopt;
  const std::string_view word = name.substr(0, end);
  if (isKeyword(word, "WHILE")) return ReferenceKind::kLoopStart;
  if (isKeyword(word, "CASE")) return ReferenceKind::kDoCase;
  return std::nullopt;
}

Kind readDo(Words& words, Statement& statement) {
  const std::string_view name = words.nextName();
  if (name.empty()) return Kind::kOther;
  if (const auto block = blockOpened(name)) return setReference(statement, *block, "");
  const std::string_view after = words.next();
  // DO FORM name runs a screen form of later dialects; a program called FORM is still called.
  if (isKeyword(name, "FORM") && !after.empty() && !isKeyword(after, "WITH") &&
      !isKeyword(after, "IN")) {
    return Kind::kOther;
  }
  if (isKeyword(after, "IN")) {
    const std::string_view file = words.nextFile();
    if (!file.empty()) {
      setReference(statement, ReferenceKind::kCallIn, name);
      // A function's value names the file at run time, unless it is LOCFILE's literal.
      const auto located = locatedFile(file);
      statement.reference.inFile.assign(located ? std::string_view(*located) : file);
      statement.reference.dynamic =
          statement.reference.dynamic ||
          (!located && (isDynamic(file) || file.find('(') != std::string_view::npos));
      return Kind::kReference;
    }
  }
  return setReference(statement, ReferenceKind::kCall, name);
}

Kind handler(Statement& statement, HandlerEvent event, std::string_view name) {
  if (name.empty()) return Kind::kOther;  // the handler is cleared
  setReference(statement, ReferenceKind::kHandler, name);
  statement.reference.event = event;
  return Kind::kReference;
}

// SET KEY n TO [name] [WITH ...]: the key runs the procedure or program `name`. With no key,
// SET KEY TO [value | RANGE ...] is FoxPro's (and dBase IV's) range of index keys: no handler.
Kind readSetKey(Words& words, Statement& statement) {
  std::string_view word = words.next();
  if (isKeyword(word, "TO")) return Kind::kOther;
  for (; !word.empty(); word = words.next()) {
    if (isKeyword(word, "TO")) return handler(statement, HandlerEvent::kSetKey, words.nextName());
  }
  return Kind::kOther;
}

Kind readForm(Words& words, Statement& statement, ReferenceKind kind) {
  if (!isKeyword(words.next(), "FORM")) return Kind::kOther;
  const std::string_view name = words.nextName();
  return name.empty() ? Kind::kOther : setReference(statement, kind, name);
}

// The event ON's second word names.
HandlerEvent eventOfOn(std::string_view what) {
  if (isKeyword(what, "KEY")) return HandlerEvent::kKey;
  if (isKeyword(what, "ERROR")) return HandlerEvent::kError;
  if (isKeyword(what, "ESCAPE")) return HandlerEvent::kEscape;
  if (isKeyword(what, "READERROR")) return HandlerEvent::kReadError;
  if (isKeyword(what, "SHUTDOWN")) return HandlerEvent::kShutdown;
  if (isKeyword(what, "PAGE")) return HandlerEvent::kPage;
  if (isKeyword(what, "SELECTION")) return HandlerEvent::kSelection;
  return HandlerEvent::kNone;
}

// ON event ... DO name [WITH ...], or ... REPORT FORM / LABEL FORM name: the event's handler.
// ON KEY alone, or an ON with another command, names nothing.
Kind readOn(Words& words, Statement& statement) {
  const HandlerEvent event = eventOfOn(words.next());
  if (event == HandlerEvent::kNone) return Kind::kOther;
  for (std::string_view word = words.next(); !word.empty(); word = words.next()) {
    const bool report = isKeyword(word, "REPORT");
    if (report || isKeyword(word, "LABEL")) {
      // `ON KEY LABEL F5 ...` names a key, not a label form: read on from the word after it.
      Words form = words;
      if (readForm(form, statement,
                   report ? ReferenceKind::kReportForm : ReferenceKind::kLabelForm) ==
          Kind::kReference) {
        return runAtEvent(statement.reference, event) ? Kind::kReference : Kind::kOther;
      }
      continue;
    }
    if (!isKeyword(word, "DO")) continue;
    // The command is a DO as any other (`DO name IN file` too), run when the event comes.
    if (readDo(words, statement) != Kind::kReference) return Kind::kOther;
    // DO WHILE or DO CASE: no command of a handler.
    return runAtEvent(statement.reference, event) ? Kind::kReference : Kind::kOther;
  }
  return Kind::kOther;
}

Kind readSet(Words& words, Statement& statement) {
  const std::string_view what = words.next();
  if (isKeyword(what, "KEY")) return readSetKey(words, statement);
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
  // For the keywords that end at a symbol: the letters, digits and `_` it begins with.
  std::size_t nameEnd = 0;
  while (nameEnd < word.size() && isNameByte(word[nameEnd])) ++nameEnd;
  const std::string_view name = word.substr(0, nameEnd);
  if (word.empty()) return Command::kNone;
  // The table is in alphabetical order: only the keywords of the first letter are tried.
  const auto letter = static_cast<std::size_t>(asciiUpper(word.front()) - 'A');
  if (letter >= 26) return Command::kNone;
  // A keyword whose first letters (up to four) the word's differ from is passed over before
  // it is compared in full; a byte past the word reads as a blank, which no keyword holds.
  std::uint32_t four = 0;
  for (std::size_t i = 0; i < word.size() && i < 4; ++i) {
    four |= std::uint32_t{static_cast<unsigned char>(word[i])} << (8 * i);
  }
  four |= 0x20202020;  // ASCII letters in lower case, as in the table
  const auto& table = detail::kQuickPatterns;
  for (std::size_t i = table.begin[letter]; i < table.end[letter]; ++i) {
    if ((four & table.rows[i].mask) != table.rows[i].bytes) continue;
    const Keyword& keyword = kKeywords[i];
    if (isKeyword(keyword.endsAtSymbol ? name : word, keyword.word)) return keyword.command;
  }
  return Command::kNone;  // `*`, `&&`, NOTE and the rest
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
    case Command::kOn:
      return readOn(words, statement);
    default:
      if (const auto kind = structureOf(command)) return setReference(statement, *kind, "");
      break;
    case Command::kNone:
      break;
  }
  return Kind::kOther;
}

bool runAtEvent(Reference& reference, HandlerEvent event) {
  switch (reference.kind) {
    case ReferenceKind::kCall:
      reference.kind = ReferenceKind::kHandler;
      break;
    case ReferenceKind::kCallIn:
    case ReferenceKind::kFunction:
    case ReferenceKind::kReportForm:  // a menu bar's REPORT FORM prints when the bar is chosen
    case ReferenceKind::kLabelForm:
      break;
    default:
      return false;
  }
  reference.event = event;
  return true;
}

HandlerEvent onEventOf(std::string_view text) {
  Words words(withoutComment(text));
  words.next();
  if (words.atAssignment()) return HandlerEvent::kNone;
  return eventOfOn(words.next());
}

std::optional<ReferenceKind> structureOf(Command command) {
  switch (command) {
    case Command::kIf:
      return ReferenceKind::kIf;
    case Command::kElse:
      return ReferenceKind::kElse;
    case Command::kElseIf:
      return ReferenceKind::kElseIf;
    case Command::kEndIf:
      return ReferenceKind::kEndIf;
    case Command::kCase:
      return ReferenceKind::kCase;
    case Command::kOtherwise:
      return ReferenceKind::kOtherwise;
    case Command::kEndCase:
      return ReferenceKind::kEndCase;
    case Command::kLoopStart:
      return ReferenceKind::kLoopStart;
    case Command::kLoopEnd:
      return ReferenceKind::kLoopEnd;
    case Command::kLoop:
      return ReferenceKind::kLoop;
    case Command::kExit:
      return ReferenceKind::kExit;
    case Command::kReturn:
      return ReferenceKind::kReturn;
    case Command::kQuit:
      return ReferenceKind::kQuit;
    default:
      return std::nullopt;
  }
}

bool isAssignment(std::string_view text) {
  Words words(withoutComment(text));
  words.next();
  return words.atAssignment();
}

bool endsTextBlock(std::string_view text) {
  Words words(text);
  return isKeyword(words.next(), "ENDTEXT");
}

}  // namespace kaltor
