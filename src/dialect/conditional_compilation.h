#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dialect/dialect.h"

namespace kaltor {

// Conditional compilation in Clipper, Harbour and FoxPro, as far as one file tells it: which
// statements the compiler leaves out. A name is known defined after a `#define` of it in the
// file and known undefined after an `#undef`, until an `#include` (which may change either);
// any other name (an included header's, the compiler's `__HARBOUR__`, a make file's /D) may be
// either, and so may any `#if` but a whole number (`#if 0`) or, in FoxPro, a logical literal
// (`#IF .F.`). A branch is left out only when that is certain: `#ifdef` of a name known
// undefined, `#ifndef` of one known defined, `#if 0`, and an `#else` or `#elif` after a branch
// certainly taken; a branch that may be compiled is read. FoxPro's names are in any case.
class ConditionalCompilation {
 public:
  explicit ConditionalCompilation(Dialect dialect = Dialect::kClipper) : dialect_(dialect) {}

  // The file's next statement (comments blanked): whether it is compiled. The directives of
  // conditional compilation themselves (`#ifdef`, `#ifndef`, `#if`, `#elif`, `#else`,
  // `#endif`) are not; a compiled `#define` or `#undef` is, and is noted.
  bool compiles(std::string_view statement);

  // Ready for another file.
  void reset();

 private:
  enum class Truth { kFalse, kTrue, kUnknown };
  struct Block {
    Truth branch = Truth::kTrue;  // whether the branch being read is compiled
    bool taken = false;           // a branch before this one certainly was
    bool mayHaveBeen = false;     // one before may have been
    bool outsideSkipped = false;  // the block is in a branch left out: all of it is
  };
  Truth condition(std::string_view word, std::string_view rest) const;
  bool skipping() const;
  bool certain() const;  // every branch around the statement is certainly compiled

  std::string nameKey(std::string_view name) const;

  Dialect dialect_;
  std::vector<Block> blocks_;
  std::unordered_map<std::string, bool> names_;  // known defined (true) or undefined (false)
};

}  // namespace kaltor
