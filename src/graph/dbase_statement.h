#pragma once

#include <string_view>

#include "graph/source_facts.h"

namespace kaltor {

// What one dBase statement is, read from its text: a logical line (continuations joined)
// with its leading blanks and tabs removed. The rules are listed in graph/dbase_reader.h.
struct Statement {
  enum class Kind {
    kOther,      // anything that names no file and opens no block
    kReference,  // `reference`, all of it but the line
    kHeading,    // PROCEDURE or FUNCTION heading named `headingName`
    kTextStart,  // TEXT: the lines up to ENDTEXT are text, not statements
  };
  Kind kind = Kind::kOther;
  Reference reference;
  std::string_view headingName;  // a view into the text
};

Statement readStatement(std::string_view text);

// Whether a line inside a TEXT block is the ENDTEXT that ends it.
bool endsTextBlock(std::string_view text);

}  // namespace kaltor
