#pragma once

#include <string_view>

#include "graph/source_facts.h"

namespace kaltor {

// What one dBase statement says, read from its text: a logical line (continuations joined)
// with its leading blanks and tabs removed. The rules are listed in graph/dbase_reader.h.
struct Statement {
  enum class Kind {
    kOther,      // anything that names no file and opens no block
    kReference,  // names a file or procedure
    kHeading,    // a PROCEDURE or FUNCTION heading
    kTextStart,  // TEXT: the lines up to ENDTEXT are text, not statements
  };
  Reference reference;           // kReference: all of it but the line
  std::string_view headingName;  // kHeading: a view into the text
};

// The commands read here; most statements are none of them.
enum class Command { kNone, kDo, kSet, kClose, kReport, kLabel, kHeading, kText };

// Whether the text may begin a command: a quick test of its first two bytes, since most
// statements begin with letters that begin none.
inline bool canBeginCommand(std::string_view text) {
  if (text.size() < 2) return false;  // DO is the shortest command
  // ASCII letters in lower case; the bytes that this makes letters begin no command either.
  const char second = static_cast<char>(text[1] | 0x20);
  switch (text[0] | 0x20) {
    case 'c':
      return second == 'l';  // CLOSE
    case 'd':
      return second == 'o';  // DO
    case 'f':
      return second == 'u';  // FUNCTION
    case 'l':
      return second == 'a';  // LABEL
    case 'p':
      return second == 'r';  // PROCEDURE
    case 'r':
    case 's':
    case 't':
      return second == 'e';  // REPORT, SET, TEXT
    default:
      return false;
  }
}

// The command the statement's first word names.
Command commandOf(std::string_view text);

// Reads `text`, a statement of `command` (not kNone), into `statement`, which may be used
// again and again so that its strings keep their room; says what kind of statement it is.
// Only the parts of that kind are set.
Statement::Kind readStatement(std::string_view text, Command command, Statement& statement);

// Whether a line inside a TEXT block is the ENDTEXT that ends it.
bool endsTextBlock(std::string_view text);

}  // namespace kaltor
