#pragma once

#include <string_view>
#include <vector>

#include "dialect/class_statement.h"
#include "dialect/heading.h"

namespace kaltor {

// What one Clipper or Harbour statement says that the call graph needs, besides what every
// dialect's reading finds (DO, SET PROCEDURE, forms): read from a logical line with its
// comments blanked (clipper_comments.h) and continuations joined. Names are views into it.
struct ClipperStatement {
  enum class Kind {
    kOther,      // none of these
    kHeading,    // FUNCTION / PROCEDURE, with its storage class (heading.h)
    kInclude,    // #include "x.ch" or #include <x.ch>
    kRequest,    // EXTERNAL a, b or REQUEST a, b: functions linked in by name
    kSetFormat,  // SET FORMAT TO name: the procedure `name` if there is one, else name.FMT
    kBlock,      // a statement of Clipper's or Harbour's own blocks: `block` says which
    kClass,      // a statement of Harbour's classes: `classStatement` says which
  };
  // The blocks dBase has not: Clipper 5's BEGIN SEQUENCE and its bare END, which closes any
  // block, its WHILE without DO, Harbour's SWITCH and WITH OBJECT, and xHarbour's TRY, read
  // as the sequence it is.
  enum class Block {
    kBeginSequence,  // BEGIN SEQUENCE, TRY (xHarbour)
    kRecover,        // RECOVER [USING v], CATCH [v]: where a BREAK (an error) goes on
    kAlways,         // ALWAYS, FINALLY: runs after the sequence, whichever way it ended
    kSwitch,         // SWITCH expr: its CASEs fall through to the next unless an EXIT ends one
    kDefault,        // DEFAULT alone (xHarbour): a SWITCH's OTHERWISE
    kWithObject,     // WITH OBJECT expr (Harbour)
    kWhile,          // WHILE expr: DO WHILE
    kEnd,            // END [anything], ENDSWITCH, ENDSEQUENCE, ENDWITH: the innermost block ends
  };
  Kind kind = Kind::kOther;
  Heading heading;                      // kHeading
  std::string_view includeName;         // kInclude: between the quotes or the angle brackets
  bool systemInclude = false;           // kInclude: written <x.ch>, looked for in the
                                        // compiler's folders first
  std::vector<std::string_view> names;  // kRequest: in order, as written
  std::string_view formatName;          // kSetFormat: as written (an expression in
                                        // parentheses kept whole: made at run time)
  Block block = Block::kEnd;            // kBlock
  ClassStatement classStatement;        // kClass
};

// Reads `statement` into `out` (its vector keeps its room when `out` is used again) and says
// its kind; only the parts of that kind are set. Keywords in any case and, past four
// letters, cut to four or more (`EXTE`, `REQU`, `SET FORM TO`); `#` and `include` may have
// blanks between them. An #include with no name, or one left unclosed, is kOther; so is an
// EXTERNAL or REQUEST naming nothing and a SET FORMAT TO with no name. A block word followed
// by `=` or `:=` is an assignment (`end := 0`), kOther. TRY, FINALLY and DEFAULT stand alone
// (`DEFAULT x TO 1` is a command) and CATCH takes at most a name. The statements of classes
// are class_statement.h's; END CLASS is one of them, not a block's END.
ClipperStatement::Kind readClipperStatement(std::string_view statement, ClipperStatement& out);

// The statements of one logical Clipper line (comments blanked, a `;` that ends a line
// already joined to the next): Clipper 5 and Harbour also separate statements on one line by
// `;` (`IF x ; RETURN 0 ; ENDIF`). The parts between the `;`s outside string literals, each
// trimmed, empty ones left out, into `statements` (cleared first). A preprocessor line
// (`#` first) is one statement whatever it holds.
void splitClipperStatements(std::string_view line, std::vector<std::string_view>& statements);

}  // namespace kaltor
