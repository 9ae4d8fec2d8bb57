#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaltor {

// A Clipper or Harbour user command whose result calls functions: `#command CLEAR STATUS =>
// ClearLine( 24 )`. A statement the rule matches is compiled as its result, so it calls those
// functions where it stands.
struct UserCommand {
  // The match pattern's leading literal words (up to its first `<marker>` or `[`), upper
  // case; a punctuation character is a word of its own (`ISEMPTY(` is ISEMPTY and `(`).
  std::vector<std::string> words;
  bool wholeWords = false;         // #xcommand, #xtranslate: a word is never cut to four letters
  bool translate = false;          // #translate, #xtranslate: matched inside expressions too
  bool endsAtWords = false;        // the pattern is its words alone: nothing may follow them
  std::vector<std::string> calls;  // the functions the result calls, as written, in order

  friend bool operator==(const UserCommand&, const UserCommand&) = default;
};

// The rule a directive makes: `#command`, `#xcommand`, `#translate` or `#xtranslate` (each
// cut to four letters or more, `#` and the word may have blanks between them) with literal
// leading words and a result (after `=>`) that calls a function; none for anything else.
// The result's markers (`<x>`, `<(x)>`, `#<x>`) are blanked before its calls are found.
std::optional<UserCommand> readUserCommand(std::string_view directive);

// Whether `statement` (comments blanked, continuations joined) starts with the rule's words:
// letters of any case, a word of a #command or #translate cut to four letters or more. A
// statement that assigns a variable named as a one-word rule's word (`log := 1`) is none.
bool startsWithUserCommand(const UserCommand& rule, std::string_view statement);

// A #translate whose words are a name and `(` (`ISEMPTY( <x> ) => ...`) applies wherever
// that name is called in an expression: the name, or empty for any other rule.
std::string_view translatedCall(const UserCommand& rule);

// Whether `called` (a function-style call's name, as written) is the name `translatedCall`
// gives, by the rule's letters.
bool callsTranslated(const UserCommand& rule, std::string_view called);

}  // namespace kaltor
