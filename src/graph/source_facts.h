#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialect/heading.h"
#include "dialect/user_commands.h"

namespace kaltor {

// What one dBase source file says about other files, as the interpreter reads it. Filled by
// the dBase reader from the bytes of one file, in one pass; knows nothing of the disk.

enum class ReferenceKind : std::uint8_t {
  kCall,            // DO name [WITH ...]
  kCallIn,          // DO name IN file: a procedure of that file
  kSetProcedure,    // SET PROCEDURE TO name [ADDITIVE]; an empty name clears the list
  kCloseProcedure,  // CLOSE PROCEDURE or CLOSE ALL: no name
  kReportForm,      // REPORT FORM name (.FRM)
  kLabelForm,       // LABEL FORM name (.LBL)
  kFormat,          // SET FORMAT TO name (.FMT)
  kHandler,         // ON KEY ... DO name, SET KEY n TO name ...: `event` says which
  kInclude,         // #include "name" (Clipper): the file's text stands here; `systemInclude`
  // NAME( in an expression (`IF Foo()`, `VALID Foo()`): a call where NAME is a unit of the
  // application, and nothing where it is none (a built-in or a library's function).
  kFunction,
  // The structure of the unit, no name: what runs after what.
  kIf,         // IF
  kElse,       // ELSE
  kElseIf,     // ELSEIF: another branch of the same IF
  kEndIf,      // ENDIF
  kDoCase,     // DO CASE
  kCase,       // CASE
  kOtherwise,  // OTHERWISE
  kEndCase,    // ENDCASE
  kLoopStart,  // DO WHILE, FOR, SCAN
  kLoopEnd,    // ENDDO, NEXT, ENDFOR, ENDSCAN
  kLoop,       // LOOP: back to the loop's start
  kExit,       // EXIT: out of the loop
  kReturn,     // RETURN, RETURN TO MASTER: the unit ends here
  kQuit,       // QUIT, CANCEL: the run ends here
};

// Whether a statement of this kind names a file or a procedure (the rest give structure).
constexpr bool namesSomething(ReferenceKind kind) {
  return kind <= ReferenceKind::kFunction;
}

// The event a handler is installed for.
enum class HandlerEvent : std::uint8_t {
  kNone,       // no handler
  kKey,        // ON KEY [LABEL k] DO
  kError,      // ON ERROR DO
  kEscape,     // ON ESCAPE DO
  kReadError,  // ON READERROR DO
  kShutdown,   // ON SHUTDOWN DO
  kPage,       // ON PAGE ... DO
  kSelection,  // ON SELECTION PAD|POPUP|BAR|MENU ... DO
  kSetKey,     // SET KEY n TO
};

// How the outputs word an event: `key`, `error`, ..., `set key`; empty for kNone.
constexpr const char* handlerEventWord(HandlerEvent event) {
  switch (event) {
    case HandlerEvent::kNone:
      return "";
    case HandlerEvent::kKey:
      return "key";
    case HandlerEvent::kError:
      return "error";
    case HandlerEvent::kEscape:
      return "escape";
    case HandlerEvent::kReadError:
      return "readerror";
    case HandlerEvent::kShutdown:
      return "shutdown";
    case HandlerEvent::kPage:
      return "page";
    case HandlerEvent::kSelection:
      return "selection";
    case HandlerEvent::kSetKey:
      return "set key";
  }
  return "";
}

struct Reference {
  ReferenceKind kind = ReferenceKind::kCall;
  // The name as the source spells it, extension kept when written (`X.PRG`). For a dynamic
  // reference, the expression as written (`&prog`, `(cName)`).
  std::string name;
  std::string inFile;          // kCallIn: the file named after IN, as written
  bool dynamic = false;        // the name is made at run time
  bool additive = false;       // kSetProcedure with ADDITIVE
  bool last = false;           // kSetProcedure: goes after the files in effect (FoxPro's `TO a, b`)
  bool systemInclude = false;  // kInclude written <name>: looked for in the start's folder only
  // One of the names the dynamic reference right before it can make: its unit gives the
  // macro's variable string literals alone (`v = "MENU1"` ... `DO &v`).
  bool fromMacro = false;
  // kFunction named by EXTERNAL or REQUEST (Clipper): linked in by name, a declaration that
  // runs nothing where it stands.
  bool requested = false;
  // kFunction `Class:method` sent to Self or Super (Clipper): where the application has no unit
  // of that name, the nearest ancestor's method of that name is what it runs.
  bool send = false;
  // kFunction of a class declaration's unit naming a parent of the class (Clipper).
  bool parent = false;
  // What a handler is installed for: of kHandler, of the kCallIn of `ON ... DO name IN file`,
  // of the kFunction calls in an ON statement's command.
  HandlerEvent event = HandlerEvent::kNone;
  std::uint32_t line = 0;  // 1-based line where the statement starts (before any `;` join)

  friend bool operator==(const Reference&, const Reference&) = default;
};

// A part of a file that can be called: the file's main body (empty name, first), then one
// per PROCEDURE or FUNCTION heading, in file order.
struct Unit {
  std::string name;                    // as the heading spells it; empty for the main body
  Storage storage = Storage::kGlobal;  // STATIC FUNCTION: only its own file calls it
  std::uint32_t firstLine = 1;
  // firstLine - 1 for an empty main body: the file is empty or begins with a heading.
  std::uint32_t lastLine = 0;
  // What the unit's statements name, and its structure, in source order.
  std::vector<Reference> references;

  friend bool operator==(const Unit&, const Unit&) = default;
};

struct SourceFacts {
  std::vector<Unit> units;  // never empty: units[0] is the main body
  std::uint32_t lines = 0;  // lines read, up to the end of the file or a Ctrl-Z
  // The file's bytes up to its end or its Ctrl-Z (the Ctrl-Z not counted), NULs included.
  std::uint64_t bytes = 0;
  // The folders of its SET PATH TO statements (FoxPro, dBase), as written, in order.
  std::vector<std::string> searchFolders;
  // Clipper: the user commands in effect at its end, that call functions (its own directives
  // and those of the files it includes, in order): an including file reads its statements
  // with them.
  std::vector<UserCommand> userCommands;

  friend bool operator==(const SourceFacts&, const SourceFacts&) = default;
};

}  // namespace kaltor
