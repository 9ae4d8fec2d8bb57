/*
 * Turns a preprocessor directive into a rule of leading words and called functions, and tests
 * statements and calls against such rules. Directive, pattern and statement are all cut by the
 * same tokenizer, so a rule's words line up with a statement's one by one. Names then match by the
 * rule's own abbreviation setting, and punctuation matches exactly.
 */
#include "dialect/user_commands.h"

#include "dialect/function_calls.h"
#include "dialect/lexical.h"

namespace kaltor {

namespace {

// The next word of `text` from `pos`: a run of name bytes, or one other character; empty at
// the end. Blanks before it are skipped.
std::string_view nextToken(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  const std::size_t start = pos;
  if (pos < text.size() && isNameByte(text[pos])) {
    while (pos < text.size() && isNameByte(text[pos])) ++pos;
  } else if (pos < text.size()) {
    ++pos;
  }
  return text.substr(start, pos - start);
}

bool isName(std::string_view word) {
  return !word.empty() && isNameByte(word.front());
}

bool wordMatches(const UserCommand& rule, std::string_view word, std::string_view written) {
  if (!isName(word)) return word == written;
  if (!isName(written)) return false;
  return rule.wholeWords ? equalsFolded(written, word) : isKeyword(written, word);
}

// The result with its markers blanked (`<x>`, `<(x)>`, `<"x">`, `<{x}>`, `<.x.>`, and the `#`
// of `#<x>`), so that neither a marker nor a stringify reads as code.
std::string markersBlanked(std::string_view result) {
  // Each marker is overwritten by as many blanks, so the text keeps its length and `i` stays
  // valid. In `#<x>` the `<` is at 1 and the `>` at 3: four blanks go in from 0.
  std::string text(result);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '<') continue;
    std::size_t name = i + 1;
    if (name < text.size() &&
        (text[name] == '(' || text[name] == '"' || text[name] == '{' || text[name] == '.')) {
      ++name;
    }
    // A `<` with no name after it, as in `a < 5`, is a comparison and stays.
    if (name >= text.size() || !isNameStart(text[name])) continue;
    const std::size_t close = text.find('>', name);
    // With no `>` left, no later marker can close either, so the scan ends.
    if (close == std::string::npos) break;
    const std::size_t from = i > 0 && text[i - 1] == '#' ? i - 1 : i;
    text.replace(from, close + 1 - from, close + 1 - from, ' ');
    i = close;
  }
  return text;
}

}  // namespace

std::optional<UserCommand> readUserCommand(std::string_view directive) {
  const std::string_view code = trimmed(directive);
  if (code.empty() || code.front() != '#') return std::nullopt;
  // Starts past the `#`; nextToken skips blanks, which lets `# command` read like `#command`.
  std::size_t pos = 1;
  const std::string_view which = nextToken(code, pos);
  UserCommand rule;
  if (isKeyword(which, "XCOMMAND") || isKeyword(which, "XTRANSLATE")) {
    rule.wholeWords = true;
    rule.translate = isKeyword(which, "XTRANSLATE");
  } else if (isKeyword(which, "TRANSLATE")) {
    rule.translate = true;
  } else if (!isKeyword(which, "COMMAND")) {
    return std::nullopt;
  }
  const std::size_t arrow = code.find("=>", pos);
  if (arrow == std::string_view::npos) return std::nullopt;
  const std::string_view pattern = code.substr(pos, arrow - pos);
  std::size_t at = 0;
  for (std::string_view word = nextToken(pattern, at); !word.empty() && word != "<" && word != "[";
       word = nextToken(pattern, at)) {
    std::string& upper = rule.words.emplace_back(word);
    for (char& c : upper) c = asciiUpper(c);
    // Worked out again after each word, so the last one decides: `CLEAR STATUS` ends true, `CLEAR
    // <x>` false, since `<x>` is still left after CLEAR.
    rule.endsAtWords = trimmed(pattern.substr(at)).empty();
  }
  if (rule.words.empty()) return std::nullopt;
  const std::string result = markersBlanked(code.substr(arrow + 2));
  std::vector<FunctionCall> calls;
  findFunctionCalls(Dialect::kClipper, result, calls);
  for (const FunctionCall& call : calls) {
    if (call.kind == FunctionCall::Kind::kName) rule.calls.emplace_back(call.name);
  }
  if (rule.calls.empty()) return std::nullopt;
  return rule;
}

bool startsWithUserCommand(const UserCommand& rule, std::string_view statement) {
  std::size_t pos = 0;
  for (const std::string& word : rule.words) {
    // A statement that runs out of words gives an empty token, which matches no word.
    if (!wordMatches(rule, word, nextToken(statement, pos))) return false;
  }
  // `log := 1` assigns a variable: no marker matches an assignment's operator.
  if (rule.words.size() == 1 && startsAssignment(statement.substr(pos))) return false;
  // `pos` now stands after the matched words, so a further token means the statement goes on.
  return !rule.endsAtWords || nextToken(statement, pos).empty();
}

std::string_view translatedCall(const UserCommand& rule) {
  // Exactly two words: `ISEMPTY( <x> )` stops at the marker and qualifies, while `ISEMPTY()` has
  // three words and doesn't.
  const bool call =
      rule.translate && rule.words.size() == 2 && isName(rule.words[0]) && rule.words[1] == "(";
  return call ? std::string_view(rule.words[0]) : std::string_view();
}

bool callsTranslated(const UserCommand& rule, std::string_view called) {
  const std::string_view name = translatedCall(rule);
  return !name.empty() && wordMatches(rule, name, called);
}

}  // namespace kaltor
