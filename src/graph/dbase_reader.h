#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "dialect/clipper_comments.h"
#include "dialect/clipper_statement.h"
#include "dialect/conditional_compilation.h"
#include "dialect/dialect.h"
#include "dialect/function_calls.h"
#include "dialect/heading.h"
#include "dialect/user_commands.h"
#include "graph/clipper_blocks.h"
#include "graph/clipper_classes.h"
#include "graph/dbase_statement.h"
#include "graph/kept_structure.h"
#include "graph/source_facts.h"
#include "platform/file_system.h"

namespace kaltor {

// Reads one dBase source file as the interpreter reads it and records what it defines and
// references (graph/source_facts.h), in one pass over its bytes.
//
// Lines
// - CR LF, LF and a lone CR each end a line; LF CR is two line ends. NUL bytes are ignored
//   wherever they stand (also between the CR and LF of one line end). A Ctrl-Z ends the
//   file: nothing after it is read. A last line without a line end is a line.
// - A line whose last byte other than blanks and tabs is `;` continues on the next line:
//   the `;`, what follows it and the line end read as one blank. This is decided on the line
//   as written, so a `*` or NOTE comment ending in `;` takes the next line with it, and so
//   does a line whose `&&` comment ends in `;`. A reference's line is the line where its
//   statement starts.
// - Only the first kStatementKeep bytes of a statement (after its leading blanks and tabs,
//   continuations joined) are kept, the rest is only looked through for its line end: a
//   dBase III command line holds at most 254 characters, so nothing it would run is cut,
//   and a line of any length takes constant memory. A name running past the kept start is
//   cut there.
//
// Statements
// - A statement begins after blanks and tabs. Its words end at a blank, a tab or the end of
//   the statement; a keyword is matched in any letter case, and one of more than four
//   letters may be cut to four or more (`REPO FORM`, `SET PROC TO`, `CLOS PROC`, `PROC`,
//   `FUNC`, `DO WHIL`). So `DONE`, `DOCUMENT = 1` and `DOSIDLE()` are no calls; neither is a
//   word that is longer than its keyword (`PROCEDURES`).
// - `*` and `NOTE` statements are comments; `&&` starts a comment to the end of the
//   statement, except inside a string literal ("...", '...' or [...]; a literal left open
//   runs to the end of the statement).
// - `word = ...` is an assignment whatever the word (`do = 1`, `text = ""`): no command.
// - References: `DO name [WITH ...]`; `DO name IN file [WITH ...]` (IN right after the name;
//   `IN LOCFILE("x", "exts")` names the file x, dialect/located_file.h, and any other
//   function's value a file made at run time);
//   `SET PROCEDURE TO [name] [ADDITIVE]` (no name: the list is cleared); `CLOSE PROCEDURE` and
//   `CLOSE ALL`; `REPORT FORM name ...`, `LABEL FORM name ...` and `SET FORMAT TO name` (the
//   options after the name are not part of it; `SET FORMAT TO` with no name names nothing). Not
//   references: `DO WHILE`, `DO CASE` (also `DO WHILE(x)`), `DO FORM name` (a program named
//   FORM is still called by `DO FORM` and `DO FORM WITH ...`), a statement with no name, a
//   statement made by a macro (`&cmd`).
// - A name is kept as the source spells it, extension and path included. It is dynamic
//   when it holds a `&` anywhere (`&prog`, `&prog.`, `MENU&n`), is an expression in
//   parentheses (kept whole up to its matching `)`, blanks inside included), or is `?`;
//   a DO ... IN is dynamic when either name is. The name of a dynamic reference is the
//   expression as written.
// - `PROCEDURE name` and `FUNCTION name` (a `(` ends the name: `FUNCTION f(x)`) begin a new
//   unit; the unit before ends on the line before the heading. A heading with no name is
//   none. The main body is units[0]: lines 1 up to the first heading (empty, lastLine 0,
//   when the file is empty or a heading is on line 1); the last unit ends on the last line.
// - TEXT starts a text block: every line up to the one whose first word is ENDTEXT (or an
//   abbreviation, ENDT) is text, read as no statement and joined to no other line by `;`.
//   A TEXT block left open takes the rest of the file.
// - IF/ELSE/ELSEIF/ENDIF, DO CASE/CASE/OTHERWISE/ENDCASE, DO WHILE, FOR, SCAN and their ends,
//   LOOP, EXIT, RETURN, QUIT and CANCEL are kept as the unit's structure (keywords as above,
//   IF, ELSEIF, CASE and RETURN also ending where a symbol follows: `IF(x)`), where they can
//   change what runs after them (graph/kept_structure.h). ON KEY|ERROR|ESCAPE|READERROR|
//   SHUTDOWN|PAGE|SELECTION ... DO name and SET KEY n TO name install a handler (`SET KEY TO`
//   with no key sets an index's range of keys: nothing).
//
// In FoxPro and Clipper (the reader's dialect) also
// - every statement's function-style calls (dialect/function_calls.h) are kFunction
//   references, before the statement's own reference (after it for CASE and ELSEIF, whose
//   condition is its branch's); in FoxPro a name its runtime defines is none;
// - the dialect's headings (dialect/heading.h: STATIC FUNCTION, INIT PROCEDURE in Clipper)
//   begin units, with their storage class;
// - a statement the file's own #defines, #undefs, `#if 0` and (FoxPro) `#IF .F.` certainly
//   leave out of the compilation (dialect/conditional_compilation.h) is not read;
// - in Clipper, a `;` outside a string literal separates statements on one line (not in a
//   directive: dialect/clipper_statement.h's splitClipperStatements), each read at the line's
//   number;
// - in Clipper, EXTERNAL and REQUEST name functions: kFunction references; `#include "x"` and
//   `#include <x>` are kInclude references;
// - in Clipper, comments (`//`, `&&`, `*` first, `/* ... */` over any number of lines) are
//   blanked line by line before anything is read (dialect/clipper_comments.h), so a line ends
//   in `;` and continues as its code says. Past the kept start of a statement a comment is not
//   seen; a line longer than that continues as written;
// - in Clipper, Harbour's classes (graph/clipper_classes.h): a CLASS declaration up to its
//   ENDCLASS is a unit named after the class function, its references the parents (kFunction)
//   and the methods it declares (`Class:method`, kFunction) and the calls of its INLINE and
//   BLOCK code, nothing else of it; a METHOD heading outside a declaration begins the unit
//   `Class:method`, and in a class's units `::x()`, `Self:x()` and `Super:x()` are kFunction
//   references to `Class:x` (`Parent:x`). A heading, a CLASS or a METHOD ... CLASS ends a
//   declaration left open;
// - in Clipper, a user command that calls functions (dialect/user_commands.h), defined by a
//   directive before or by a file included before (useIncludedCommands): a statement that
//   starts with its words, and for a #translate of `NAME(` every call of NAME, adds the calls
//   of its result as kFunction references, as if written there.
inline constexpr std::size_t kStatementKeep = 512;
// What a source file is read by at a time.
inline constexpr std::size_t kReadBufferSize = 64 * 1024;

class DbaseReader {
 public:
  // `dialect`: how the application's code is read (dialect/dialect.h); dBase III by default.
  explicit DbaseReader(Dialect dialect = Dialect::kDbase);

  // The next bytes of the file, in order, in chunks of any size. False once a Ctrl-Z has
  // ended the file: the bytes after it are not read and need not be given.
  bool feed(std::string_view bytes);
  // The end of the file: what it says. The reader is then ready for another file.
  SourceFacts finish();

  // Each statement read from now on (its kept start, comments and all; no line of a TEXT
  // block) is added to `into` with the unit it belongs to (a heading to the unit it begins).
  struct UnitStatement {
    std::size_t unit = 0;
    std::string text;
  };
  void collectStatements(std::vector<UnitStatement>* into) { statements_ = into; }

  // Clipper: the user commands an included file brings, by the name its #include gives
  // (`stock.ch`, any letter case): in effect from that #include on.
  struct IncludedCommands {
    std::string name;
    std::vector<UserCommand> commands;
  };
  void useIncludedCommands(const std::vector<IncludedCommands>* included) { included_ = included; }

 private:
  bool feedText(std::string_view bytes);
  void appendSegment(std::string_view segment);
  const char* readWholeLines(const char* p, const char* end);
  void countLine();
  void endPhysicalLine(std::string_view lastSegment);
  void endFile();
  void handleStatement(std::string_view text, std::uint32_t line);
  void readAndCollect(std::string_view text, std::uint32_t line);
  void readOneStatement(std::string_view text, std::uint32_t line);
  void readStatementOf(std::string_view text, std::uint32_t line);
  void addStructure(ReferenceKind kind, std::uint32_t line);
  void addFunctionCalls(std::uint32_t line, HandlerEvent event = HandlerEvent::kNone);
  bool addProcedureFiles(std::string_view text, std::uint32_t line);
  void addUnit(std::string_view name, Storage storage, std::uint32_t line);
  bool readClassStatement(ClipperStatement::Kind kind, std::uint32_t line);
  Reference& addFunction(std::string_view name, std::uint32_t line);
  void uncommentKeptLine();
  void addUserCommands(std::string_view include);
  void addUserCommandCalls(std::string_view text);

  Dialect dialect_;
  std::vector<std::string_view> parts_;  // Clipper: the statements of the line being read
  std::vector<FunctionCall> calls_;  // of the statement being read, in the dialects that have them
  ClipperStatement clipper_;         // used again for every Clipper statement
  ClipperCommentFilter comments_;    // Clipper: whether a /* */ comment is open
  ConditionalCompilation conditionals_;  // the #if blocks open, the names #defined
  std::string uncommented_;              // Clipper: a line with its comments blanked
  const char* maskBase_ = nullptr;       // in the chunk being fed: the block of mask_
  std::uint64_t mask_ = 0;               // its stop bytes, as readWholeLines last saw them
  SourceFacts facts_;
  std::vector<UnitStatement>* statements_ = nullptr;         // see collectStatements
  Statement statement_;                                      // used again for every statement
  KeptStructure structure_;                                  // of the unit being read
  ClipperBlocks blocks_;                                     // Clipper: of the unit being read
  ClipperClasses classes_;                                   // Clipper: of the file being read
  std::string sent_;                                         // the unit a message names
  std::vector<UserCommand> commands_;                        // Clipper: the user commands in effect
  const std::vector<IncludedCommands>* included_ = nullptr;  // see useIncludedCommands
  std::string kept_;             // the start of the statement being read, when it can't be a view
  std::size_t semicolonAt_ = 0;  // where in kept_ the line's final `;` is, or npos
  std::size_t lineStart_ = 0;    // where in kept_ the line being read begins
  bool lineCut_ = false;         // part of the line being read is past the kept start
  std::uint32_t lineCount_ = 0;  // lines ended so far
  std::uint32_t statementLine_ = 0;  // where a continued statement started
  bool lineHasBytes_ = false;        // the line being read has a byte other than NUL
  bool lineInKept_ = false;          // part of the line being read is in kept_
  bool endsInSemicolon_ = false;     // of the line read so far
  bool continued_ = false;           // kept_ holds a statement continued by `;`
  bool afterCr_ = false;             // the last byte but NULs was a CR
  std::size_t markBytes_ = 0;        // of a byte order mark at the start; its size once past it
  bool inText_ = false;              // inside a TEXT block
  bool ended_ = false;               // a Ctrl-Z was met
  bool finished_ = false;            // endFile has run
};

// Reads `file` up to its end or its Ctrl-Z through `buffer`, asking for each byte once, and
// leaves what it says in `facts`, the names its macros are known to make added
// (graph/macro_targets.h). The buffer (kReadBufferSize when empty) grows to hold a file
// longer than it, up to kMacroBytesKept: a longer file's macros stay unknown. It is given back
// no larger than kBufferKept. On a read failure returns the failure; `facts` then holds what
// the bytes before it said. The file is not closed.
FsError readDbaseSource(SourceFile& file, std::vector<char>& buffer, SourceFacts* facts,
                        Dialect dialect = Dialect::kDbase,
                        const std::vector<DbaseReader::IncludedCommands>* included = nullptr);
inline constexpr std::size_t kMacroBytesKept = 16 * 1024 * 1024;
inline constexpr std::size_t kBufferKept = 1024 * 1024;
// The same with a buffer of its own.
FsError readDbaseSource(SourceFile& file, SourceFacts* facts, Dialect dialect = Dialect::kDbase);

}  // namespace kaltor
