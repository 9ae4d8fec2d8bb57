/*
 * Takes Clipper source through the steps that read it: blanking comments line by line, splitting a
 * line at its semicolons, and reading one statement as a heading, an include, a request, a block
 * word and so on. Headings are read for FoxPro and dBase as well. Helpers turn what was read into
 * a short text that a table can compare, with `-` for a statement that is none of these. The
 * comment filter keeps state between lines, while a statement is read by itself into an object the
 * caller may use again.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialect/clipper_comments.h"
#include "dialect/clipper_statement.h"
#include "dialect/heading.h"

namespace kaltor {
namespace {

TEST(ClipperComments, BlankedLineByLineAcrossBlockComments) {
  // Each line of a source as written and as filtered; `|` marks where a block comment is
  // open after the line.
  struct Line {
    std::string_view written;
    std::string_view filtered;
    bool openAfter;
  };
  const std::vector<Line> lines = {
      {"FUNCTION Main()", "FUNCTION Main()", false},
      {"   x := Calc() // why", "   x := Calc()       ", false},
      {"   ? \"a // b\", 'c /* d', [e && f] && g", "   ? \"a // b\", 'c /* d', [e && f]     ",
       false},
      {"   y := 1 /* note */ + Ok()", "   y := 1            + Ok()", false},
      {"   /* begin", "           ", true},
      {"      Old() // ignored */ z := Two()", "                          z := Two()", false},
      {"  * whole /* line", "                 ", false},
      {"  * Velha(x)", "            ", false},
      {"   w := a[1] /* x", "   w := a[1]     ", true},
      {"", "", true},
      {"   still ;", "          ", true},
      {"   */ DO Menu", "      DO Menu", false},
      {"   v := x ; // goes on", "   v := x ;           ", false},
      {"   s := a [ \"/*\" ]", "   s := a [ \"/*\" ]", false},
      {"   /* open", "          ", true},
  };
  // One filter serves all rows, since it carries an open block comment to the next line; the rows
  // are one source and cannot be reordered.
  ClipperCommentFilter filter;
  std::string out;
  for (const Line& line : lines) {
    EXPECT_EQ(filter.filter(line.written, out), line.filtered) << line.written;
    EXPECT_EQ(filter.inBlockComment(), line.openAfter) << line.written;
  }
}

TEST(ClipperComments, LineWithoutCommentIsGivenBackAsIs) {
  ClipperCommentFilter filter;
  std::string out = "untouched";
  const std::string_view line = "x := y + 1";
  // Comparing addresses shows that the result points into the line itself, not into a copy, so it
  // is valid only as long as the line's text is.
  EXPECT_EQ(filter.filter(line, out).data(), line.data());
  EXPECT_EQ(out, "untouched");
}

std::string headingText(Dialect dialect, std::string_view statement) {
  const std::optional<Heading> heading = readHeading(dialect, statement);
  if (!heading) return "-";
  // Indexed by the number behind `storage`, so the words must stay in the order of its
  // enumerators; a fifth one would read past the end.
  static constexpr std::string_view kStorage[] = {"global", "static", "init", "exit"};
  return std::string(kStorage[static_cast<int>(heading->storage)]) +
         (heading->function ? " function " : " procedure ") + std::string(heading->name);
}

TEST(Headings, ByDialect) {
  struct Case {
    Dialect dialect;
    std::string_view statement;
    std::string_view heading;
  };
  // The dialect decides: `STATIC FUNCTION Calc` is a heading in Clipper and none in FoxPro.
  // Keywords may be cut to four letters, as in `stat proc`, but not lengthened, so `PROCEDURES x`
  // gives nothing, and neither does a heading without a name.
  const std::vector<Case> cases = {
      {Dialect::kClipper, "FUNCTION Main( cArg )", "global function Main"},
      {Dialect::kClipper, "func calc(a,b)", "global function calc"},
      {Dialect::kClipper, "STATIC FUNCTION Calc(a)", "static function Calc"},
      {Dialect::kClipper, "stat proc Desenha", "static procedure Desenha"},
      {Dialect::kClipper, "INIT PROCEDURE Setup", "init procedure Setup"},
      {Dialect::kClipper, "Exit Procedure Limpa()", "exit procedure Limpa"},
      {Dialect::kClipper, "init function Arranque", "init function Arranque"},
      {Dialect::kClipper, "STATIC nCount := 0", "-"},
      {Dialect::kClipper, "EXIT", "-"},
      {Dialect::kClipper, "STATIC FUNCTION", "-"},
      {Dialect::kClipper, "procedure = 1", "-"},
      {Dialect::kFoxPro, "PROCEDURE Grava", "global procedure Grava"},
      {Dialect::kFoxPro, "STATIC FUNCTION Calc", "-"},
      {Dialect::kDbase, "PROC menu", "global procedure menu"},
      {Dialect::kDbase, "PROCEDURES x", "-"},
      {Dialect::kDbase, "INIT PROCEDURE Setup", "-"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(headingText(c.dialect, c.statement), c.heading) << c.statement;
  }
}

// The statement as one text: `include x.ch`, `include <x.ch>`, `request a,b`, `format x`,
// `heading Name`, or `-`.
std::string statementText(std::string_view statement) {
  ClipperStatement out;
  switch (readClipperStatement(statement, out)) {
    case ClipperStatement::Kind::kOther:
      return "-";
    case ClipperStatement::Kind::kHeading:
      return "heading " + std::string(out.heading.name);
    case ClipperStatement::Kind::kInclude:
      return out.systemInclude ? "include <" + std::string(out.includeName) + ">"
                               : "include " + std::string(out.includeName);
    case ClipperStatement::Kind::kRequest: {
      std::string text = "request ";
      for (std::size_t i = 0; i < out.names.size(); ++i) {
        text += (i > 0 ? "," : "") + std::string(out.names[i]);
      }
      return text;
    }
    case ClipperStatement::Kind::kSetFormat:
      // Parentheses stay in the name, so `(cTela)` can be told from the plain name `CliTela`.
      return "format " + std::string(out.formatName);
    case ClipperStatement::Kind::kClass:
      return "class statement";
    case ClipperStatement::Kind::kBlock:
      // `TRY`, `CATCH` and `FINALLY` give the same blocks as `BEGIN SEQUENCE`, `RECOVER` and
      // `ALWAYS`, so code that follows blocks needs one set of cases for both.
      switch (out.block) {
        case ClipperStatement::Block::kBeginSequence:
          return "begin sequence";
        case ClipperStatement::Block::kRecover:
          return "recover";
        case ClipperStatement::Block::kAlways:
          return "always";
        case ClipperStatement::Block::kSwitch:
          return "switch";
        case ClipperStatement::Block::kWithObject:
          return "with object";
        case ClipperStatement::Block::kDefault:
          return "default";
        case ClipperStatement::Block::kWhile:
          return "while";
        // One value for `END`, `END SWITCH` and `ENDWITH` alike: it does not tell which block is
        // closed.
        case ClipperStatement::Block::kEnd:
          return "end";
      }
  }
  return "?";
}

TEST(ClipperStatement, WhatOneStatementSays) {
  struct Case {
    std::string_view statement;
    std::string_view says;
  };
  // An opening word alone is not enough where the statement needs more: `while`, `BEGIN` and
  // `EXTERNAL` give `-`. Too much can also rule a word out, as in `TRY x`, and so can an
  // assignment, as in `switch = 1`.
  const std::vector<Case> cases = {
      {"#include \"Inkey.ch\"", "include Inkey.ch"},
      {"#INCLUDE <box.ch>", "include <box.ch>"},
      {"  #  include 'comum.prg'", "include comum.prg"},
      {"#include \"open", "-"},
      {"#include \"\"", "-"},
      {"#define K_ESC 27", "-"},
      {"EXTERNAL DescendKey, Cli_Valid", "request DescendKey,Cli_Valid"},
      {"extern MessageBox", "request MessageBox"},
      {"REQUEST DBFCDX", "request DBFCDX"},
      {"request = 1", "-"},
      {"EXTERNAL", "-"},
      {"SET FORMAT TO CliTela", "format CliTela"},
      {"set form to (cTela)", "format (cTela)"},
      {"SET FORMAT TO", "-"},
      {"SET FILTER TO x", "-"},
      {"STATIC PROCEDURE Desenha", "heading Desenha"},
      {"DO Menu", "-"},
      {"BEGIN SEQUENCE", "begin sequence"},
      {"begin sequ", "begin sequence"},
      {"BEGIN", "-"},
      {"RECOVER USING oErr", "recover"},
      {"ALWAYS", "always"},
      {"SWITCH nChoice", "switch"},
      {"WITH OBJECT oBrowse", "with object"},
      {"WITH x", "-"},
      {"END", "end"},
      {"end sequence", "end"},
      {"END SWITCH", "end"},
      {"ENDSWITCH", "end"},
      {"ENDWITH", "end"},
      {"ENDS", "-"},   // ENDSCAN's, read as dBase reads it
      {"ENDIF", "-"},  // dBase's closers are read as dBase reads them
      {"end := 0", "-"},
      {"switch = 1", "-"},
      {"TRY", "begin sequence"},
      {"try := 1", "-"},
      {"TRY x", "-"},
      {"CATCH oErr", "recover"},
      {"catch", "recover"},
      {"CATCH a b", "-"},
      {"FINALLY", "always"},
      {"END TRY", "end"},
      {"DEFAULT", "default"},
      {"DEFAULT nX TO 1", "-"},  // common.ch's command
      {"WHILE !Eof()", "while"},
      {"while", "-"},
      {"ENDCLASS", "class statement"},
      {"END CLASS", "class statement"},
      {"METHOD New() CLASS TFoo", "class statement"},
      {"class := 1", "-"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(statementText(c.statement), c.says) << c.statement;
  }
  // A statement object used again keeps nothing of the last one's list.
  ClipperStatement out;
  readClipperStatement("REQUEST a, b", out);
  readClipperStatement("REQUEST c", out);
  EXPECT_EQ(out.names, (std::vector<std::string_view>{"c"}));
}

TEST(ClipperStatement, SemicolonsSeparateStatementsOutsideStrings) {
  struct Case {
    std::string_view line;
    std::vector<std::string_view> statements;
  };
  // Pieces are trimmed and empty ones dropped: ` ; ;x; ` gives just `x`. `[e;f]` after a comma is
  // a string and keeps its semicolon, an unclosed string runs to the end of the line, and a `#`
  // directive stays whole, semicolons included.
  const std::vector<Case> cases = {
      {"IF LastKey() == K_ESC ; RETURN 0 ; ENDIF", {"IF LastKey() == K_ESC", "RETURN 0", "ENDIF"}},
      {"CLS;DO Inicio", {"CLS", "DO Inicio"}},
      {"? \"a;b\", 'c;d', [e;f] ; ? a[1]", {"? \"a;b\", 'c;d', [e;f]", "? a[1]"}},
      {" ; ;x; ", {"x"}},
      {"", {}},
      {"? \"open;", {"? \"open;"}},
      {" #command CLS => Scroll() ; SetPos(0, 0)", {"#command CLS => Scroll() ; SetPos(0, 0)"}},
  };
  // Starts with a stale entry, so the first row already fails if the list is added to instead of
  // replaced.
  std::vector<std::string_view> statements = {"left over"};
  for (const Case& c : cases) {
    splitClipperStatements(c.line, statements);
    EXPECT_EQ(statements, c.statements) << c.line;
  }
}

}  // namespace
}  // namespace kaltor
