#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "graph/source_facts.h"
#include "tables/code_snippet.h"

namespace kaltor {

// What the program generated from a screen's or menu's table says (or what a report's
// expressions call), made from the table's code: its lines are the snippets' lines read one after
// the other (CodeSnippet::firstLine).
// - A snippet of statements is read as the program reader reads a FoxPro file. Its PROCEDURE and
//   FUNCTION headings (the cleanup code's) begin units of their own. What the rest of it
//   names joins the main body at its line; its structure statements are let go of, since
//   each clause is a function of its own in the generated program and its RETURN ends only
//   that function, not the screen.
// - The function-style calls of an expression snippet (a VALID expression, a SKIP FOR) are
//   kFunction references of the main body at their line; the runtime's functions are none.
// - In a menu (`menu`), a pad's or bar's command and procedure run when it is chosen: the
//   generated program installs them with ON SELECTION. What they run (a DO, a DO ... IN, a
//   function's call) runs at that event (HandlerEvent::kSelection, `runAtEvent`), so what the
//   program called does (a QUIT) ends no path of the menu's own code. The setup and cleanup code
//   (SnippetPart::kSetup, kCleanup) run in line.
// `bytes` counts the snippets' text, each with the line end that follows it.
SourceFacts tableProgramFacts(const TableCode& code, bool menu = false);

// The text of the program `code` stands for, as tableProgramFacts numbers its lines: the
// snippets one after the other, each followed by a CR LF unless it ends with a line end.
std::string tableProgramText(const TableCode& code);

// The table a screen's or menu's generated program is made from, looked for where the program
// is not kept: x.spr is made from x.scx, X.MPR from X.MNX (the extension in the case of the
// program's). None for any other path.
struct GeneratingTable {
  std::string path;
  bool screen = true;  // a screen's .SCX, else a menu's .MNX
};
std::optional<GeneratingTable> generatingTableOf(std::string_view programPath);

// Whether a form found at `path` is a FoxPro report's or label's table (.FRX, .LBX), whose
// expressions are read for the functions they call, rather than a form that is only named.
bool isReportTable(std::string_view path);

// Whether `path` is a format file (.FMT, in any case), which FoxPro reads as code.
bool isFormatFile(std::string_view path);

}  // namespace kaltor
