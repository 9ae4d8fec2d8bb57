#pragma once

#include "graph/source_facts.h"
#include "tables/code_snippet.h"

namespace kaltor {

// What the program generated from a screen's or menu's table says, made from the table's
// code: its lines are the snippets' lines read one after the other (CodeSnippet::firstLine).
// - A snippet of statements is read as the program reader reads a file. Its PROCEDURE and
//   FUNCTION headings (the cleanup code's) begin units of their own. What the rest of it
//   names joins the main body at its line; its structure statements are let go of, since
//   each clause is a function of its own in the generated program and its RETURN ends only
//   that function, not the screen.
// - The function-style calls of an expression snippet (a VALID expression, a SKIP FOR) are
//   kFunction references of the main body at their line; the runtime's functions are none.
// `bytes` counts the snippets' text, each with the line end that follows it.
SourceFacts tableProgramFacts(const TableCode& code);

}  // namespace kaltor
