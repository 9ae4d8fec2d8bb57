#include "dialect/search_path.h"

#include "dialect/lexical.h"

namespace kaltor {

namespace {

// The text up to an `&&` comment outside a string literal.
std::string_view beforeComment(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'' || c == '[') {
      i = endOfString(text, i) - 1;
    } else if (startsLineComment(Dialect::kFoxPro, text, i)) {
      return text.substr(0, i);
    }
  }
  return text;
}

// The list written as one string literal: its contents; the text itself when it holds no
// quote; none when it is an expression (a literal joined to more, a call, a macro).
std::optional<std::string_view> literalList(std::string_view list) {
  if (list.empty()) return list;
  const char closer = stringCloser(list.front());
  if (closer != 0) {
    const std::size_t end = endOfString(list, 0);
    if (end != list.size() || list.size() < 2 || list.back() != closer) return std::nullopt;
    return list.substr(1, list.size() - 2);
  }
  if (list.find_first_of("\"'&()+") != std::string_view::npos) return std::nullopt;
  return list;
}

}  // namespace

std::optional<std::vector<std::string_view>> readSearchPath(std::string_view statement) {
  std::size_t pos = 0;
  if (!equalsFolded(nextWord(statement, pos), "SET") ||
      !equalsFolded(nextWord(statement, pos), "PATH") ||
      !equalsFolded(nextWord(statement, pos), "TO")) {
    return std::nullopt;
  }
  std::vector<std::string_view> folders;
  const std::optional<std::string_view> list =
      literalList(trimmed(beforeComment(statement.substr(pos))));
  if (!list) return folders;
  std::size_t begin = 0;
  for (std::size_t i = 0; i <= list->size(); ++i) {
    if (i < list->size() && (*list)[i] != ';' && (*list)[i] != ',') continue;
    const std::string_view folder = trimmed(list->substr(begin, i - begin));
    if (!folder.empty()) folders.push_back(folder);
    begin = i + 1;
  }
  return folders;
}

}  // namespace kaltor
