#pragma once

#include <string>
#include <string_view>

namespace kaltor {

// Takes the comments out of Clipper and Harbour source, one physical line at a time, so
// that what remains reads by the rules every dialect shares. A comment becomes blanks of the
// same length, so every byte of code keeps its column, and a line inside a `/* ... */`
// comment becomes blank (its line end stays: lines keep their numbers).
//
// - `/*` opens a comment that ends after the next `*/`, on this line or a later one.
// - `//` and `&&` comment out the rest of the line; so does `*` as the line's first token.
// - None of them counts inside a string literal ("...", '...', or [...] as Clipper reads a
//   bracket: lexical.h); a literal ends with its line.
// So `x := 1 ; // why` still continues on the next line, and a `;` inside a comment does not.
class ClipperCommentFilter {
 public:
  // The line (without its line end) with its comments blanked: `line` itself when it has
  // none, else a view of `out`, which is overwritten.
  std::string_view filter(std::string_view line, std::string& out);

  // Whether a `/*` comment is open at the end of the lines filtered so far.
  bool inBlockComment() const { return inBlock_; }

 private:
  bool inBlock_ = false;
};

}  // namespace kaltor
