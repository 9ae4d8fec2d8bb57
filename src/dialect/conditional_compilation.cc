/*
 * Follows a file's preprocessor directives to tell which statements are compiled. Statements must
 * come in file order, since compiles() keeps a stack of open blocks and a table of names on which
 * later answers rest. An opening directive pushes a block, #else and #elif revise the top one, and
 * #endif pops it; condition() judges a test from the table. reset() empties both before another
 * file.
 */
#include "dialect/conditional_compilation.h"

#include "dialect/lexical.h"

namespace kaltor {

namespace {

bool isWholeNumber(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The name a #define, #undef, #ifdef or #ifndef begins with.
std::string_view firstName(std::string_view rest) {
  std::size_t end = 0;
  while (end < rest.size() && isNameByte(rest[end])) ++end;
  return rest.substr(0, end);
}

// A FoxPro directive's text up to its `&&` comment (`#IF .F. && off`): what a literal in the
// comment would cut leaves no literal condition, so strings need no care.
std::string_view beforeComment(std::string_view text) {
  return text.substr(0, text.find("&&"));
}

}  // namespace

ConditionalCompilation::Truth ConditionalCompilation::condition(std::string_view word,
                                                                std::string_view rest) const {
  if (equalsFolded(word, "IF") || equalsFolded(word, "ELIF")) {
    if (dialect_ == Dialect::kFoxPro && (equalsFolded(rest, ".T.") || equalsFolded(rest, ".F."))) {
      return equalsFolded(rest, ".T.") ? Truth::kTrue : Truth::kFalse;
    }
    // Digits only: #if 00 is false and #if 10 is true, but #if 1 - 1 stays unknown.
    if (!isWholeNumber(rest)) return Truth::kUnknown;
    return rest.find_first_not_of('0') == std::string_view::npos ? Truth::kFalse : Truth::kTrue;
  }
  const std::string_view name = firstName(rest);
  const auto known = names_.find(nameKey(name));
  if (name.empty() || known == names_.end()) return Truth::kUnknown;
  // Only IFDEF and IFNDEF get here. After #define A, #ifndef A finds true, turns it round and
  // gives kFalse.
  const bool defined = equalsFolded(word, "IFDEF") ? known->second : !known->second;
  return defined ? Truth::kTrue : Truth::kFalse;
}

bool ConditionalCompilation::skipping() const {
  // The innermost block is enough, since its outsideSkipped carries down what the blocks around it
  // decided.
  return !blocks_.empty() &&
         (blocks_.back().outsideSkipped || blocks_.back().branch == Truth::kFalse);
}

bool ConditionalCompilation::certain() const {
  for (const Block& block : blocks_) {
    if (block.branch != Truth::kTrue) return false;
  }
  return true;
}

bool ConditionalCompilation::compiles(std::string_view statement) {
  const std::string_view code = trimmed(statement);
  if (code.empty() || code.front() != '#') return !skipping();
  std::size_t pos = 1;
  const std::string_view word = nextWord(code, pos);
  std::string_view rest = code.substr(pos);
  if (dialect_ == Dialect::kFoxPro) rest = beforeComment(rest);  // Clipper's are blanked
  rest = trimmed(rest);
  if (equalsFolded(word, "IFDEF") || equalsFolded(word, "IFNDEF") || equalsFolded(word, "IF")) {
    Block block;
    // Asked before the push, so it speaks of the surrounding code. A block in skipped code is
    // pushed too, or its #endif would close an outer block.
    block.outsideSkipped = skipping();
    if (!block.outsideSkipped) {
      block.branch = condition(word, rest);
      block.taken = block.branch == Truth::kTrue;
      block.mayHaveBeen = block.branch == Truth::kUnknown;
    }
    blocks_.push_back(block);
    return false;
  }
  const bool isElse = equalsFolded(word, "ELSE");
  if (isElse || equalsFolded(word, "ELIF")) {
    if (blocks_.empty() || blocks_.back().outsideSkipped) return false;
    Block& block = blocks_.back();
    const Truth own = isElse ? Truth::kTrue : condition(word, rest);
    // An #else after #if 1 becomes kFalse, after #if 0 kTrue, and after an unknown test kUnknown.
    if (block.taken || own == Truth::kFalse) {
      block.branch = Truth::kFalse;
    } else {
      block.branch = block.mayHaveBeen ? Truth::kUnknown : own;
    }
    // Must come before mayHaveBeen is updated: this branch's own true test would otherwise count
    // as an earlier one, and taken would stay false.
    block.taken = block.taken || (own == Truth::kTrue && !block.mayHaveBeen);
    block.mayHaveBeen = block.mayHaveBeen || own != Truth::kFalse;
    return false;
  }
  if (equalsFolded(word, "ENDIF")) {
    if (!blocks_.empty()) blocks_.pop_back();
    return false;
  }
  // A #define, #undef or #include in a skipped branch must leave the table alone.
  if (skipping()) return false;
  // What an included file defines or undefines is not known here.
  if (equalsFolded(word, "INCLUDE")) names_.clear();
  const bool define = equalsFolded(word, "DEFINE");
  if (define || equalsFolded(word, "UNDEF")) {
    if (const std::string_view name = firstName(rest); !name.empty()) {
      if (certain()) {
        names_[nameKey(name)] = define;
      } else {
        names_.erase(nameKey(name));  // defined on some paths, not on others
      }
    }
  }
  return true;
}

std::string ConditionalCompilation::nameKey(std::string_view name) const {
  std::string key(name);
  // Clipper's keys keep their case, so Foo and FOO are two names there.
  if (dialect_ == Dialect::kFoxPro) {
    for (char& c : key) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return key;
}

void ConditionalCompilation::reset() {
  blocks_.clear();
  names_.clear();
}

}  // namespace kaltor
