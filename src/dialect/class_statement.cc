#include "dialect/class_statement.h"

#include "dialect/lexical.h"

namespace kaltor {

namespace {

using Kind = ClassStatement::Kind;

// The name at `pos`, blanks and commas before it skipped; `pos` moves past it. Empty where
// something else stands there (`pos` then stays on it).
std::string_view nameAt(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && (isBlank(text[pos]) || text[pos] == ',')) ++pos;
  const std::size_t begin = pos;
  if (pos < text.size() && isNameStart(text[pos])) {
    while (pos < text.size() && isNameByte(text[pos])) ++pos;
  }
  return text.substr(begin, pos - begin);
}

// Past a parameter list `( ... )` at `pos`, blanks before it skipped, if one is there.
void skipParameters(std::string_view text, std::size_t& pos) {
  std::size_t at = pos;
  while (at < text.size() && isBlank(text[at])) ++at;
  if (at >= text.size() || text[at] != '(') return;
  int depth = 0;
  for (; at < text.size(); ++at) {
    if (text[at] == '(') ++depth;
    if (text[at] == ')' && --depth == 0) {
      pos = at + 1;
      return;
    }
  }
  pos = text.size();
}

// Reads the clauses after a method's or member's names: INLINE or BLOCK takes the rest as
// code, CLASS (not after AS) names the class, METHOD (of a MESSAGE) the method it runs.
void readClauses(std::string_view text, std::size_t pos, ClassStatement& out) {
  std::string_view before;
  while (pos < text.size()) {
    const std::string_view word = nextWord(text, pos);
    if (word.empty()) break;
    if (equalsFolded(word, "INLINE") || equalsFolded(word, "BLOCK")) {
      out.code = trimmed(text.substr(pos));
      return;
    }
    if (equalsFolded(word, "CLASS") && !equalsFolded(before, "AS")) {
      out.ofClass = nameAt(text, pos);
    } else if (out.kind == Kind::kMember && equalsFolded(word, "METHOD")) {
      if (const std::string_view method = nameAt(text, pos); !method.empty()) {
        out.methods.push_back(method);
      }
    }
    before = word;
  }
}

// CLASS's name and clauses, from `pos`.
Kind readClass(std::string_view text, std::size_t pos, ClassStatement& out) {
  out.name = out.functionName = nameAt(text, pos);
  if (out.name.empty()) return Kind::kNone;
  bool parents = false;
  while (pos < text.size()) {
    std::string_view word = nameAt(text, pos);
    if (word.empty()) {  // a byte no name holds: not part of a list
      word = nextWord(text, pos);
      parents = false;
      continue;
    }
    if (equalsFolded(word, "FROM") || equalsFolded(word, "INHERIT")) {
      parents = true;
    } else if (equalsFolded(word, "STATIC")) {
      out.isStatic = true;
      parents = false;
    } else if (equalsFolded(word, "FUNCTION")) {
      if (const std::string_view function = nameAt(text, pos); !function.empty()) {
        out.functionName = function;
      }
      parents = false;
    } else if (equalsFolded(word, "METACLASS")) {
      nameAt(text, pos);
      parents = false;
    } else if (equalsFolded(word, "MODULE") || equalsFolded(word, "FRIENDLY")) {
      parents = false;
    } else if (parents) {
      out.parents.push_back(word);
    }
  }
  return Kind::kClass;
}

// METHOD's names, each with its parameters, then its clauses.
Kind readMethod(std::string_view text, std::size_t pos, ClassStatement& out) {
  std::size_t after = pos;
  const std::string_view type = nameAt(text, after);
  if (equalsFolded(type, "FUNCTION") || equalsFolded(type, "PROCEDURE")) pos = after;
  for (;;) {
    const std::string_view name = nameAt(text, pos);
    if (name.empty()) break;
    out.methods.push_back(name);
    skipParameters(text, pos);
    std::size_t next = pos;
    while (next < text.size() && isBlank(text[next])) ++next;
    if (next >= text.size() || text[next] != ',') break;
    pos = next + 1;
  }
  if (out.methods.empty()) return Kind::kNone;
  readClauses(text, pos, out);
  return Kind::kMethod;
}

}  // namespace

ClassStatement::Kind readClassStatement(std::string_view text, ClassStatement& out) {
  out.kind = Kind::kNone;
  out.name = out.functionName = out.ofClass = out.code = {};
  out.parents.clear();
  out.methods.clear();
  out.isStatic = out.setter = false;
  std::size_t pos = 0;
  const std::string_view first = nameAt(text, pos);
  // Most statements begin with none of the words: told by the first letter.
  static constexpr std::string_view kFirstLetters = "ACDEMOS";
  if (first.size() < 2 || kFirstLetters.find(asciiUpper(first.front())) == std::string_view::npos ||
      startsAssignment(text.substr(pos))) {
    return Kind::kNone;
  }
  std::size_t second = pos;
  const std::string_view next = nameAt(text, second);
  if (equalsFolded(first, "CLASS")) return out.kind = readClass(text, pos, out);
  if ((equalsFolded(first, "CREATE") || equalsFolded(first, "STATIC")) &&
      equalsFolded(next, "CLASS")) {
    out.isStatic = equalsFolded(first, "STATIC");
    return out.kind = readClass(text, second, out);
  }
  if (equalsFolded(first, "ENDCLASS") ||
      (equalsFolded(first, "END") && equalsFolded(next, "CLASS"))) {
    return out.kind = Kind::kEndClass;
  }
  if (equalsFolded(first, "METHOD")) return out.kind = readMethod(text, pos, out);
  out.kind = Kind::kMember;
  if (equalsFolded(first, "MESSAGE")) {
    nameAt(text, pos);
    skipParameters(text, pos);
    readClauses(text, pos, out);
    return out.kind;
  }
  if (equalsFolded(first, "ACCESS") || equalsFolded(first, "ASSIGN")) {
    // A method that reads or sets a member: declared by its name, or INLINE code; with CLASS
    // Cls, the heading of its body, as METHOD's.
    const std::string_view name = nameAt(text, pos);
    if (name.empty()) return out.kind = Kind::kNone;
    out.setter = equalsFolded(first, "ASSIGN");
    skipParameters(text, pos);
    readClauses(text, pos, out);
    if (!out.code.empty()) return out.kind;
    if (out.methods.empty()) out.methods.push_back(name);
    if (!out.ofClass.empty()) out.kind = Kind::kMethod;
    return out.kind;
  }
  if ((equalsFolded(first, "ERROR") && equalsFolded(next, "HANDLER")) ||
      (equalsFolded(first, "ON") && equalsFolded(next, "ERROR"))) {
    pos = second;
  } else if (!equalsFolded(first, "DESTRUCTOR")) {
    return out.kind = Kind::kNone;
  }
  const std::string_view method = nameAt(text, pos);
  if (method.empty() || equalsFolded(method, "DO")) return out.kind = Kind::kNone;
  out.methods.push_back(method);
  return out.kind;
}

}  // namespace kaltor
