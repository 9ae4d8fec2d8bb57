#include "dialect/function_calls.h"

#include <optional>

#include "dialect/heading.h"
#include "dialect/lexical.h"

namespace kaltor {

namespace {

// An open `(`, `[` or `{`, and for the call of a runtime function that takes a callback,
// which argument names it.
struct Frame {
  int callbackArgument = 0;  // 0: none
  int handlerArgument = 0;   // the argument a code block is installed from as a handler; 0: none
  int argument = 1;          // the argument being read, from 1
  int runArgument = 0;       // the argument that is a code block the function runs; 0: none
};

// How deep the brackets are tracked for callbacks; deeper ones are only counted.
constexpr std::size_t kTrackedDepth = 32;

// The statement and clause words an expression in parentheses may follow directly.
bool isStatementWord(std::string_view word) {
  static constexpr std::string_view kWords[] = {
      "CASE", "DO",    "ELSEIF", "FOR",  "IF",    "IN",   "RETURN",
      "TO",   "UNTIL", "VALID",  "WHEN", "WHILE", "WITH",
  };
  for (const std::string_view keyword : kWords) {
    if (isKeyword(word, keyword)) return true;
  }
  return false;
}

// The statements whose names at the top level are declared, not called.
bool isDeclaration(std::string_view word) {
  static constexpr std::string_view kWords[] = {
      "DIMENSION", "DECLARE", "PUBLIC", "PRIVATE", "LOCAL", "STATIC", "MEMVAR",
  };
  for (const std::string_view keyword : kWords) {
    if (isKeyword(word, keyword)) return true;
  }
  return false;
}

// Past the ARRAY of FoxPro's `PUBLIC ARRAY a(5)` (a word ARRAY followed by a name), from
// `at`, the end of the declaring word; else `at`.
std::size_t afterArrayWord(std::string_view text, std::size_t at) {
  std::size_t begin = at;
  while (begin < text.size() && isBlank(text[begin])) ++begin;
  std::size_t end = begin;
  while (end < text.size() && isNameByte(text[end])) ++end;
  if (begin == at || !isKeyword(text.substr(begin, end - begin), "ARRAY")) return at;
  std::size_t next = end;
  while (next < text.size() && isBlank(text[next])) ++next;
  return next > end && next < text.size() && isNameStart(text[next]) ? end : at;
}

// Which argument of a Clipper runtime function names the function it calls back, or 0.
int callbackArgumentOf(std::string_view name) {
  if (equalsFolded(name, "ACHOICE") || equalsFolded(name, "MEMOEDIT")) return 7;
  if (equalsFolded(name, "DBEDIT")) return 6;
  return 0;
}

// Which argument of a Clipper runtime function is a code block the function runs (Eval's
// block, AEval's and dbEval's block for each element or record), or 0.
int runArgumentOf(std::string_view name) {
  if (equalsFolded(name, "EVAL") || equalsFolded(name, "DBEVAL")) return 1;
  if (equalsFolded(name, "AEVAL")) return 2;
  return 0;
}

// Where the `(` at `text[open]` is closed: the index of its closer, or npos when it is left
// open. Brackets and string literals inside it are passed over.
std::size_t closingParen(std::string_view text, std::size_t open) {
  std::size_t depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'' || (c == '[' && bracketOpensString(Dialect::kClipper, text, i))) {
      i = endOfString(text, i) - 1;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}') {
      if (--depth == 0) return i;
    }
  }
  return std::string_view::npos;
}

// What a Clipper SetKey call sets: the key's handler, the code block given as its 2nd argument
// (the 1st is the key; with none, or NIL, it sets nothing or clears the key). 0 for a call that
// installs no handler.
int handlerArgumentOf(std::string_view name) {
  return equalsFolded(name, "SETKEY") ? 2 : 0;
}

// Whether the `{` at `text[brace]` opens a code block (`{|`) written whole as the argument being
// read: only blanks between it and the `,` before it.
bool opensBlockArgument(std::string_view text, std::size_t brace) {
  std::size_t before = brace;
  while (before > 0 && isBlank(text[before - 1])) --before;
  if (before == 0 || text[before - 1] != ',') return false;
  std::size_t after = brace + 1;
  while (after < text.size() && isBlank(text[after])) ++after;
  return after < text.size() && text[after] == '|';
}

// The end of the word that starts at `begin`: names, macros (`&v`, ended by an optional
// `.`) and the two joined (`MENU&n`, `&pre.fix`). Says whether it holds a macro.
std::size_t wordEnd(std::string_view text, std::size_t begin, bool* dynamic) {
  std::size_t p = begin;
  bool inMacro = false;
  *dynamic = false;
  while (p < text.size()) {
    const char c = text[p];
    if (isNameByte(c)) {
      ++p;
    } else if (c == '&' && p + 1 < text.size() && isNameStart(text[p + 1])) {
      *dynamic = true;
      inMacro = true;
      ++p;
    } else if (c == '.' && inMacro) {
      inMacro = false;
      ++p;
    } else {
      break;
    }
  }
  return p;
}

// Whether the name at `begin` follows a `.` that makes it a member (`m.x`, `obj.f`), rather
// than the end of a logical operator or constant (`.AND.`, `.T.`).
bool followsMemberDot(std::string_view text, std::size_t begin) {
  if (begin == 0 || text[begin - 1] != '.') return false;
  const std::size_t dot = begin - 1;
  std::size_t word = dot;
  while (word > 0 && isNameByte(text[word - 1])) --word;
  if (word == 0 || text[word - 1] != '.') return true;
  static constexpr std::string_view kLogicals[] = {"AND", "OR", "NOT", "T", "F", "Y", "N"};
  for (const std::string_view logical : kLogicals) {
    if (equalsFolded(text.substr(word, dot - word), logical)) return false;
  }
  return true;
}

// Whether the string literal at [begin, end) is a whole argument: only blanks between it and
// the `(` or `,` before and the `,` or `)` after.
bool standsWhole(std::string_view text, std::size_t begin, std::size_t end) {
  std::size_t before = begin;
  while (before > 0 && isBlank(text[before - 1])) --before;
  if (before == 0 || (text[before - 1] != '(' && text[before - 1] != ',')) return false;
  std::size_t after = end;
  while (after < text.size() && isBlank(text[after])) ++after;
  return after == text.size() || text[after] == ',' || text[after] == ')';
}

// The kind of the message sent at the `:` at `text[colon]` where it goes to the object a
// method runs for (`::x(`, `Self:x(`) or to its parent's method (`Super:x(`, `::Super:x(`).
std::optional<FunctionCall::Kind> sendToSelf(std::string_view text, std::size_t colon) {
  std::size_t word = colon;
  while (word > 0 && isNameByte(text[word - 1])) --word;
  const std::string_view receiver = text.substr(word, colon - word);
  const bool afterColon = word > 0 && text[word - 1] == ':';
  if (receiver.empty()) {
    // `::x(`, not what follows an expression (`a::x` is none of Harbour's).
    if (!afterColon) return std::nullopt;
    const std::size_t before = word - 1;
    if (before > 0 && (isNameByte(text[before - 1]) || text[before - 1] == ')' ||
                       text[before - 1] == ']' || text[before - 1] == ':')) {
      return std::nullopt;
    }
    return FunctionCall::Kind::kSelfSend;
  }
  if (equalsFolded(receiver, "SUPER")) return FunctionCall::Kind::kSuperSend;
  if (equalsFolded(receiver, "SELF") && !afterColon && (word == 0 || text[word - 1] != '.')) {
    return FunctionCall::Kind::kSelfSend;
  }
  return std::nullopt;
}

bool isName(std::string_view text) {
  if (text.empty() || !isNameStart(text.front())) return false;
  for (const char c : text) {
    if (!isNameByte(c)) return false;
  }
  return true;
}

}  // namespace

void findFunctionCalls(Dialect dialect, std::string_view text, std::vector<FunctionCall>& calls) {
  calls.clear();
  if (text.find('(') == std::string_view::npos) return;  // most statements, found fast
  if (isCommentStatement(text) || readHeading(dialect, text)) return;
  // A directive (`#define MAX(a, b) ...`, `#command`) holds patterns, not calls.
  if (const std::string_view code = trimmed(text); !code.empty() && code.front() == '#') return;

  Frame frames[kTrackedDepth];
  std::size_t depth = 0;
  const auto open = [&](int callbackArgument, int handlerArgument, int runArgument = 0) {
    if (depth < kTrackedDepth) {
      frames[depth] = Frame{callbackArgument, handlerArgument, 1, runArgument};
    }
    ++depth;
  };
  const auto top = [&]() -> Frame* {
    return depth > 0 && depth <= kTrackedDepth ? &frames[depth - 1] : nullptr;
  };
  // The depth of the code block installed as a key's handler being read; 0: none.
  std::size_t handlerDepth = 0;
  const auto add = [&](FunctionCall::Kind kind, std::string_view name, std::size_t offset) {
    calls.push_back({kind, name, offset, handlerDepth != 0});
  };

  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  std::size_t firstEnd = i;
  while (firstEnd < text.size() && isNameByte(text[firstEnd])) ++firstEnd;
  const bool declaring = isDeclaration(text.substr(i, firstEnd - i));
  bool expectDeclared = false;  // the next name is one the statement declares
  if (declaring) {
    i = firstEnd;
    expectDeclared = true;
    i = afterArrayWord(text, i);
  }

  while (i < text.size()) {
    const char c = text[i];
    if ((c == '&' || c == '/') && startsLineComment(dialect, text, i)) break;
    if (dialect == Dialect::kClipper && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const std::size_t close = text.find("*/", i + 2);
      if (close == std::string_view::npos) break;
      i = close + 2;
      continue;
    }
    if (c == '"' || c == '\'' || (c == '[' && bracketOpensString(dialect, text, i))) {
      const std::size_t end = endOfString(text, i);
      const Frame* frame = top();
      if (frame != nullptr && frame->callbackArgument == frame->argument &&
          standsWhole(text, i, end)) {
        const std::size_t contentEnd =
            text[end - 1] == stringCloser(c) && end - 1 > i ? end - 1 : end;
        const std::string_view name = trimmed(text.substr(i + 1, contentEnd - (i + 1)));
        if (isName(name)) {
          add(FunctionCall::Kind::kCallback, name,
              static_cast<std::size_t>(name.data() - text.data()));
        }
      }
      expectDeclared = false;
      i = end;
      continue;
    }
    if (dialect == Dialect::kClipper && c == '&') {
      // `&( ... )` compiles code at run time: a call of what it makes where that code is run,
      // as the whole statement or as the block Eval runs.
      const std::size_t close = i + 1 < text.size() && text[i + 1] == '('
                                    ? closingParen(text, i + 1)
                                    : std::string_view::npos;
      if (close != std::string_view::npos) {
        const Frame* frame = top();
        const bool whole =
            trimmed(text.substr(0, i)).empty() && trimmed(text.substr(close + 1)).empty();
        const bool ran = frame != nullptr && frame->runArgument == frame->argument;
        if (whole || ran) add(FunctionCall::Kind::kDynamic, text.substr(i, close + 1 - i), i);
      }
    }
    if (isNameByte(c) || (c == '&' && i + 1 < text.size() && isNameStart(text[i + 1]))) {
      bool dynamic = false;
      const std::size_t begin = i;
      const std::size_t end = wordEnd(text, begin, &dynamic);
      const bool declared = expectDeclared;
      expectDeclared = false;
      i = end;
      if (end >= text.size() || text[end] != '(' || (c >= '0' && c <= '9')) continue;
      const std::string_view name = text.substr(begin, end - begin);
      int callbackArgument = 0;
      int handlerArgument = 0;
      int runArgument = 0;
      const bool send = begin > 0 && text[begin - 1] == ':';
      if (send && dialect == Dialect::kClipper && !dynamic) {
        if (const auto kind = sendToSelf(text, begin - 1)) add(*kind, name, begin);
      }
      if (!declared && !send && !followsMemberDot(text, begin) &&
          (dynamic || !isStatementWord(name))) {
        add(dynamic ? FunctionCall::Kind::kDynamic : FunctionCall::Kind::kName, name, begin);
        if (dialect == Dialect::kClipper && !dynamic) {
          callbackArgument = callbackArgumentOf(name);
          handlerArgument = handlerArgumentOf(name);
          runArgument = runArgumentOf(name);
        }
      }
      open(callbackArgument, handlerArgument, runArgument);
      ++i;
      continue;
    }
    if (c == '(' || c == '[' || c == '{') {
      const Frame* frame = top();
      const bool handler = c == '{' && handlerDepth == 0 && frame != nullptr &&
                           frame->handlerArgument == frame->argument && opensBlockArgument(text, i);
      open(0, 0);
      if (handler) handlerDepth = depth;
    } else if (c == ')' || c == ']' || c == '}') {
      if (depth > 0) --depth;
      if (depth < handlerDepth) handlerDepth = 0;
    } else if (c == ',') {
      if (Frame* frame = top()) ++frame->argument;
      if (depth == 0 && declaring) {
        expectDeclared = true;
        ++i;
        continue;
      }
    }
    if (!isBlank(c)) expectDeclared = false;
    ++i;
  }
}

}  // namespace kaltor
