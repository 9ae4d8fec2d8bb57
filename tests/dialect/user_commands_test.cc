/*
 * Checks how preprocessor directives that lead to function calls become rules, and how those rules
 * are then applied to source text. readUserCommand builds the rule, and the other functions take
 * it as input: startsWithUserCommand tests a statement, while translatedCall and callsTranslated
 * deal with a name called inside an expression. The later tests build their rules from directive
 * text too, so a failure in reading shows up there as well.
 */
#include "dialect/user_commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaltor {
namespace {

using Words = std::vector<std::string>;

TEST(UserCommands, DirectivesThatCallFunctionsMakeRules) {
  struct Case {
    std::string_view directive;
    std::optional<UserCommand> rule;  // words, wholeWords, translate, endsAtWords, calls
  };
  // Pattern words are stored in upper case up to the first marker, while called functions keep
  // their spelling: Total( <a> ) gives TOTAL and `(`, with SumUp as the call. The x forms set
  // wholeWords. endsAtWords holds only where nothing follows the words, as in CLEAR STATUS. A
  // directive gives no rule when its result calls nothing, when its pattern starts with a marker
  // or when `=>` is missing. Four letters are enough for the directive itself, so #comm is read
  // and #com is not.
  const std::vector<Case> cases = {
      {"#command CLEAR STATUS => ClearLine( 24 )",
       UserCommand{{"CLEAR", "STATUS"}, false, false, true, {"ClearLine"}}},
      {"#xcommand LOG <x> => WriteLog( <x> )",
       UserCommand{{"LOG"}, true, false, false, {"WriteLog"}}},
      {"#translate ISEMPTY( <x> ) => Lookup( <x> ) == 0",
       UserCommand{{"ISEMPTY", "("}, false, true, false, {"Lookup"}}},
      {"  #  xtranslate Total( <a> ) => SumUp( <a> )",
       UserCommand{{"TOTAL", "("}, true, true, false, {"SumUp"}}},
      {"#comm SHOW [<x>] => Show( <x> ) ; Beep( <x> )",
       UserCommand{{"SHOW"}, false, false, false, {"Show", "Beep"}}},
      {"#tran OPEN <f> => Opener( <(f)>, #<f> )",
       UserCommand{{"OPEN"}, false, true, false, {"Opener"}}},
      // A stringify first is no directive: the calls after it are found.
      {"#xcommand ASSERT <x> => #<x> ; Check( <x> )",
       UserCommand{{"ASSERT"}, true, false, false, {"Check"}}},
      // A marker's name in the result is no call, nor is a method or a string.
      {"#command GO <Foo> => <Foo>( ) ; o:Bar() ; ? \"Baz()\"", std::nullopt},
      {"#command CLEAR STATUS => @ 24, 0 CLEAR", std::nullopt},
      {"#command <x> NOW => Now( <x> )", std::nullopt},
      {"#command CLEAR STATUS ClearLine( 24 )", std::nullopt},
      {"#define ISEMPTY( x ) Lookup( x )", std::nullopt},
      {"#com CLEAR => ClearLine()", std::nullopt},
      {"CLEAR STATUS => ClearLine( 24 )", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readUserCommand(c.directive), c.rule) << c.directive;
  }
}

TEST(UserCommands, StatementsStartWithTheRulesWords) {
  struct Case {
    std::string_view directive;
    std::string_view statement;
    bool starts;
  };
  // Without wholeWords, four letters of a word suffice: "clea  stat" matches, but STA is too
  // short. A pattern that ends at its words allows nothing more, so CLEAR STATUS LINE fails, while
  // LOG <x> accepts what follows.
  const std::vector<Case> cases = {
      {"#command CLEAR STATUS => ClearLine( 24 )", "CLEAR STATUS", true},
      {"#command CLEAR STATUS => ClearLine( 24 )", "clea  stat", true},
      {"#command CLEAR STATUS => ClearLine( 24 )", "CLEAR STA", false},
      {"#command CLEAR STATUS => ClearLine( 24 )", "CLEAR STATUS LINE", false},
      {"#command CLEAR STATUS => ClearLine( 24 )", "CLEAR", false},
      {"#command CLEAR STATUS => ClearLine( 24 )", "CLEAR SCREEN", false},
      {"#xcommand CLEAR STATUS => ClearLine( 24 )", "CLEA STAT", false},
      {"#xcommand CLEAR STATUS => ClearLine( 24 )", "clear status", true},
      {"#xcommand LOG <x> => WriteLog( <x> )", "LOG \"bye\"", true},
      {"#xcommand LOG <x> => WriteLog( <x> )", "LOGIN \"bye\"", false},
      {"#xcommand LOG <x> => WriteLog( <x> )", "CATALOG x", false},
      // An assignment to a variable named as the command's word is no command.
      {"#xcommand LOG <x> => WriteLog( <x> )", "log := 1", false},
      {"#xcommand LOG <x> => WriteLog( <x> )", "Log = .T.", false},
  };
  for (const Case& c : cases) {
    const std::optional<UserCommand> rule = readUserCommand(c.directive);
    // Stops the test when no rule was read, because the next check dereferences it.
    ASSERT_TRUE(rule) << c.directive;
    EXPECT_EQ(startsWithUserCommand(*rule, c.statement), c.starts)
        << c.directive << " / " << c.statement;
  }
}

// Only a #translate of a name and `(` is matched as a call inside expressions.
TEST(UserCommands, ATranslateOfACallAppliesToThatName) {
  const std::optional<UserCommand> translate =
      readUserCommand("#translate ISEMPTY( <x> ) => Lookup( <x> ) == 0");
  const std::optional<UserCommand> whole =
      readUserCommand("#xtranslate TOTAL( <a> ) => SumUp(<a>)");
  // This has the same pattern as the first rule but is a #command, so the difference in the
  // results comes from the directive alone.
  const std::optional<UserCommand> command = readUserCommand("#command ISEMPTY( <x> ) => Lookup()");
  const std::optional<UserCommand> words = readUserCommand("#translate SHOW IT => Show()");
  // The four rules are dereferenced below, so one that is missing must end the test here.
  ASSERT_TRUE(translate && whole && command && words);
  EXPECT_EQ(translatedCall(*translate), "ISEMPTY");
  EXPECT_TRUE(callsTranslated(*translate, "IsEmpty"));
  // A plain #translate accepts a shortened name, so ISEMP matches ISEMPTY; the longer ISEMPTYX
  // does not. The #xtranslate further down refuses TOTA for TOTAL.
  EXPECT_TRUE(callsTranslated(*translate, "ISEMP"));
  EXPECT_FALSE(callsTranslated(*translate, "ISEMPTYX"));
  EXPECT_TRUE(callsTranslated(*whole, "total"));
  EXPECT_FALSE(callsTranslated(*whole, "TOTA"));
  EXPECT_EQ(translatedCall(*command), "");
  EXPECT_EQ(translatedCall(*words), "");
  // SHOW is the rule's first word, but no `(` follows it in the pattern, so a call of that name
  // isn't translated.
  EXPECT_FALSE(callsTranslated(*words, "SHOW"));
}

}  // namespace
}  // namespace kaltor
