/*
 * Reads a statement one word at a time, with an optional Clipper storage word before the unit
 * keyword and then the name, and gives nothing as soon as a word does not fit.
 */
#include "dialect/heading.h"

#include "dialect/lexical.h"

namespace kaltor {

namespace {

// Whether `word` is FUNCTION or PROCEDURE, and which.
bool isUnitKeyword(std::string_view word, bool* function) {
  if (isKeyword(word, "FUNCTION")) {
    *function = true;
    return true;
  }
  if (isKeyword(word, "PROCEDURE")) {
    *function = false;
    return true;
  }
  return false;
}

}  // namespace

std::optional<Heading> readHeading(Dialect dialect, std::string_view statement) {
  std::size_t pos = 0;
  std::string_view word = nextWord(statement, pos);
  Heading heading;
  if (dialect == Dialect::kClipper) {
    if (isKeyword(word, "STATIC")) {
      heading.storage = Storage::kStatic;
    } else if (isKeyword(word, "INIT")) {
      heading.storage = Storage::kInit;
    } else if (isKeyword(word, "EXIT")) {
      heading.storage = Storage::kExit;
    }
    if (heading.storage != Storage::kGlobal) word = nextWord(statement, pos);
  }
  // `STATIC x := 1` ends here: after the storage word, `x` is no unit keyword.
  if (!isUnitKeyword(word, &heading.function)) return std::nullopt;
  std::string_view name = nextWord(statement, pos);
  // `f(x)` is cut to `f`; without a `(`, find gives npos and the whole word stays.
  name = name.substr(0, name.find('('));
  if (name.empty() || !isNameStart(name.front())) return std::nullopt;
  heading.name = name;
  return heading;
}

}  // namespace kaltor
