#include "dialect/clipper_comments.h"

#include "dialect/lexical.h"

namespace kaltor {

namespace {

// Whether the line may hold a comment at all: the common case, decided fast.
bool mayHoldComment(std::string_view line) {
  // One pass over the bytes: find_first_of would search the set once per byte.
  for (const char c : line) {
    if (c == '/' || c == '*' || c == '&') return true;
  }
  return false;
}

}  // namespace

std::string_view ClipperCommentFilter::filter(std::string_view line, std::string& out) {
  if (!inBlock_ && !mayHoldComment(line)) return line;
  out.assign(line);
  const auto blank = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) out[k] = ' ';
  };
  std::size_t i = 0;
  if (inBlock_) {
    const std::size_t close = line.find("*/");
    if (close == std::string_view::npos) {
      blank(0, line.size());
      return out;
    }
    blank(0, close + 2);
    inBlock_ = false;
    i = close + 2;
  } else {
    std::size_t first = 0;
    while (first < line.size() && isBlank(line[first])) ++first;
    if (first < line.size() && line[first] == '*') {
      blank(first, line.size());
      return out;
    }
  }
  // Blanked comments read as blanks when a `[` looks back for the token before it.
  const std::string_view code = out;
  while (i < line.size()) {
    const char c = line[i];
    if (c == '"' || c == '\'' || (c == '[' && bracketOpensString(Dialect::kClipper, code, i))) {
      i = endOfString(line, i);
    } else if (startsLineComment(Dialect::kClipper, line, i)) {
      blank(i, line.size());
      break;
    } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
      const std::size_t close = line.find("*/", i + 2);
      if (close == std::string_view::npos) {
        blank(i, line.size());
        inBlock_ = true;
        break;
      }
      blank(i, close + 2);
      i = close + 2;
    } else {
      ++i;
    }
  }
  return out;
}

}  // namespace kaltor
