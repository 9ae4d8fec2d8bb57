#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "output/failure.h"

namespace kaltor {

class Scanner;

using StatementHandler = std::optional<Failure> (*)(Scanner&, std::string_view line);

// For each first byte of a keyword, its second byte; 0 for a byte that begins no keyword.
// Built from the keywords by statement_table.cc, which checks that it is whole.
inline constexpr std::array<char, 256> kKeywordSecondBytes = [] {
  std::array<char, 256> table{};
  table['C'] = 'L';  // CLOS
  table['D'] = 'O';  // DO
  table['P'] = 'R';  // PROC
  table['R'] = 'E';  // REPO
  table['S'] = 'E';  // SET PROC, SET FORM
  return table;
}();

// Whether `line` begins as a statement may: with the first two bytes of a keyword. Most lines
// don't, and are no statement. (A line whose second byte is a NUL may pass, to be turned down
// by the table; lines read from a file hold no NUL.)
constexpr bool mayBeStatement(std::string_view line) {
  return line.size() >= 2 && kKeywordSecondBytes[static_cast<unsigned char>(line[0])] == line[1];
}

// The handler of the first statement whose keyword begins the line, or none. Keywords are
// compared byte for byte, case-sensitive; DO lines count only while ProcedureMode is off.
StatementHandler matchStatement(std::string_view line, bool procedureMode);

inline StatementHandler findStatementHandler(std::string_view line, bool procedureMode) {
  if (!mayBeStatement(line)) return nullptr;
  return matchStatement(line, procedureMode);
}

}  // namespace kaltor
