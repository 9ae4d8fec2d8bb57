#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rng.h"

namespace kaltor::bench {

// One line of a generated program before it is laid out: its nesting depth and its text.
struct SourceLine {
  int depth;
  std::string text;
};

// A database file and its fields, the matter that a program works on.
struct Subject {
  std::string_view table;
  std::vector<std::string_view> fields;
};

const std::vector<Subject>& subjects();

// The comment block that opens a program file.
std::vector<SourceLine> programHeader(Rng& rng, std::string_view fileName, std::string_view title);
// About `lines` lines of ordinary dBase III code: statements, comments, blank lines and
// nested IF, DO WHILE and DO CASE blocks, none of them naming another file. `shortLines`
// leaves out the comments after a statement ("&& ..."), the longest lines.
std::vector<SourceLine> ordinaryCode(Rng& rng, const Subject& subject, int lines, int depth = 0,
                                     bool shortLines = false);
// The lines of a menu that calls `programs` from its DO CASE branches.
std::vector<SourceLine> menuCode(Rng& rng, std::string_view title,
                                 const std::vector<std::string>& programs);

// Lays lines out with `indent` per depth and CR LF line ends; a Ctrl-Z after the last line
// when `endByte` is set, as the dBase editor left it.
std::string layOut(const std::vector<SourceLine>& lines, std::string_view indent, bool endByte);

}  // namespace kaltor::bench
