/*
 * Splits a SET PROCEDURE statement in one pass, with ADDITIVE cut off the end first so that the
 * comma scan sees names alone. The names are views into the statement's text, so they live no
 * longer than it does.
 */
#include "dialect/procedure_files.h"

#include "dialect/lexical.h"

namespace kaltor {

namespace {}  // namespace

std::optional<ProcedureFiles> readProcedureFiles(std::string_view statement) {
  std::size_t pos = 0;
  if (!equalsFolded(nextWord(statement, pos), "SET") ||
      !isKeyword(nextWord(statement, pos), "PROCEDURE") ||
      !equalsFolded(nextWord(statement, pos), "TO")) {
    return std::nullopt;
  }
  ProcedureFiles files;
  std::string_view list = trimmed(statement.substr(pos));
  // ADDITIVE is the last word, outside any parentheses.
  const std::size_t lastBlank = list.find_last_of(" \t");
  const std::string_view last =
      lastBlank == std::string_view::npos ? list : list.substr(lastBlank + 1);
  if (isKeyword(last, "ADDITIVE") && last.find(')') == std::string_view::npos) {
    files.additive = true;
    list = trimmed(list.substr(0, list.size() - last.size()));
  }
  int depth = 0;
  std::size_t begin = 0;
  // Skipping the comma at `end` starts the next name; an empty piece, as in `a,,b`, adds none.
  const auto add = [&](std::size_t end) {
    const std::string_view name = trimmed(list.substr(begin, end - begin));
    if (!name.empty()) files.names.push_back(name);
    begin = end + 1;
  };
  // Commas split at depth 0 alone: `a, (f(b,c)), d` gives `a`, `(f(b,c))` and `d`.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const char c = list[i];
    if (c == '"' || c == '\'' || (c == '[' && bracketOpensString(Dialect::kFoxPro, list, i))) {
      i = endOfString(list, i) - 1;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && depth > 0) {
      --depth;
    } else if (c == ',' && depth == 0) {
      add(i);
    }
  }
  add(list.size());
  return files;
}

}  // namespace kaltor
