#pragma once

#include <cstddef>
#include <string_view>

#include "dialect/dialect.h"

namespace kaltor {

// The lexical pieces every dialect rule is read with: names, keywords, string literals.

inline bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

inline char asciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A letter, a digit or `_`: the bytes a name is made of.
inline bool isNameByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// A letter or `_`: the bytes a name may begin with.
inline bool isNameStart(char c) {
  return isNameByte(c) && !(c >= '0' && c <= '9');
}

// Whether `a` and `b` are the same in any ASCII letter case.
bool equalsFolded(std::string_view a, std::string_view b);

// Whether `word` is `keyword` (upper case) in any letter case or, for a keyword of more than
// four letters, an abbreviation of it to four letters or more (`PROC`, `EXTE`).
bool isKeyword(std::string_view word, std::string_view keyword);

// The next word of `text` from `pos`, blanks before it skipped; `pos` moves past it.
std::string_view nextWord(std::string_view text, std::size_t& pos);

// The UTF-8 byte order mark a later editor may have put at the start of a source file: no
// byte of any statement.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A file's text without the byte order mark it may start with.
inline std::string_view withoutByteOrderMark(std::string_view text) {
  return text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text;
}

// `text` without its leading and trailing blanks and tabs.
std::string_view trimmed(std::string_view text);

// Whether what follows a statement's first word makes it an assignment to a variable of that
// name (`= ...`, `:= ...`): Clipper's block and class words are then no statement of theirs.
bool startsAssignment(std::string_view rest);

// The closing delimiter of a string literal that may be opened by `c` (`"`, `'`, `[`), or 0.
char stringCloser(char c);

// Whether the `[` at `text[at]` opens a string literal rather than a subscript. dBase III has
// no arrays: always. FoxPro: unless it follows a name, `)` or `]` directly (`a[1]`, but
// `WAIT WINDOW [Saved]`). Clipper and Harbour: unless the token before it, blanks skipped,
// is a name, a macro, `)`, `]` or `}` (so `? [x]` and `x := [y]` are strings).
bool bracketOpensString(Dialect dialect, std::string_view text, std::size_t at);

// Where the string literal opened at `text[at]` ends: the index after its closer, or the end
// of the text when it is left open. `at` must hold a `"`, `'` or string-opening `[`.
std::size_t endOfString(std::string_view text, std::size_t at);

// Whether a comment to the end of the statement starts at `text[at]` (outside a string):
// `&&` in every dialect, `//` in Clipper. A `/* ... */` comment is not of this kind.
bool startsLineComment(Dialect dialect, std::string_view text, std::size_t at);

// Whether the statement is a whole-line comment: `*` first, or the word NOTE.
bool isCommentStatement(std::string_view statement);

// The macro variable of a name made by `&`: `v` for `&v` and `&v.`; empty for any other
// name (`MENU&n`, `&v.x`, `(cProg)`), whose value no assignment gives whole.
std::string_view macroVariable(std::string_view name);

}  // namespace kaltor
