/*
 * Reads a LOCFILE call with one cursor, `at`, that moves past the function word, the `(`, the name
 * literal and then the extension list. Anything wrong up to the name gives no file; anything wrong
 * after it still gives the name, only without an added extension. The caption and the closing
 * parenthesis are not looked at.
 */
#include "dialect/located_file.h"

#include <array>

#include "dialect/lexical.h"

namespace kaltor {

namespace {

std::size_t skipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && isBlank(text[at])) ++at;
  return at;
}

// The string literal at `at` (its quotes left out), moving `at` past it; none where no literal
// stands there or it is left open.
std::optional<std::string_view> literalAt(std::string_view text, std::size_t& at) {
  // stringCloser gives 0 for a character that opens no literal, so a variable or a nested call as
  // the argument stops here with `at` unmoved.
  if (at >= text.size() || stringCloser(text[at]) == 0) return std::nullopt;
  const std::size_t close = text.find(stringCloser(text[at]), at + 1);
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view content = text.substr(at + 1, close - at - 1);
  at = close + 1;
  return content;
}

bool isSourceExtension(std::string_view extension) {
  static constexpr std::array<std::string_view, 4> kSource = {"PRG", "MPR", "SPR", "QPR"};
  for (const std::string_view source : kSource) {
    if (equalsFolded(extension, source)) return true;
  }
  return false;
}

// The first source extension of a list such as "MPX;MPR|FXP;PRG", or empty.
std::string_view firstSourceExtension(std::string_view list) {
  std::size_t begin = 0;
  // The last part ends at list.size(), which puts `begin` one past it and ends the loop. For
  // `MPX;MPR|FXP;PRG`, MPX is passed over and MPR returned.
  while (begin <= list.size()) {
    std::size_t end = list.find_first_of(";|", begin);
    if (end == std::string_view::npos) end = list.size();
    const std::string_view extension = trimmed(list.substr(begin, end - begin));
    if (isSourceExtension(extension)) return extension;
    begin = end + 1;
  }
  return {};
}

bool hasExtension(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  // A dot with a path separator after it belongs to a directory: `..\MAIN` has no extension.
  return dot != std::string_view::npos && name.find_first_of("\\/", dot) == std::string_view::npos;
}

}  // namespace

std::optional<std::string> locatedFile(std::string_view expression) {
  expression = trimmed(expression);
  std::size_t at = 0;
  while (at < expression.size() && isNameByte(expression[at])) ++at;
  if (!isKeyword(expression.substr(0, at), "LOCFILE")) return std::nullopt;
  at = skipBlanks(expression, at);
  if (at >= expression.size() || expression[at] != '(') return std::nullopt;
  at = skipBlanks(expression, at + 1);
  const auto literal = literalAt(expression, at);
  if (!literal) return std::nullopt;
  const std::string_view name = trimmed(*literal);
  if (name.empty()) return std::nullopt;
  std::string file(name);
  at = skipBlanks(expression, at);
  if (hasExtension(name) || at >= expression.size() || expression[at] != ',') return file;
  at = skipBlanks(expression, at + 1);
  if (const auto list = literalAt(expression, at)) {
    const std::string_view extension = firstSourceExtension(*list);
    if (!extension.empty()) file.append(".").append(extension);
  }
  return file;
}

}  // namespace kaltor
