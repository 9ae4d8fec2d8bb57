#pragma once

#include <cstddef>
#include <cstdint>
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

// Up to four bytes as one number, the first in the lowest byte.
constexpr std::uint32_t packBytes(std::string_view bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  }
  return value;
}

// Whether the text may begin a command: a quick test of its first four bytes, since most
// statements begin with none. Never false where commandOf finds a command.
inline bool canBeginCommand(std::string_view text) {
  // ASCII letters in lower case; a tab reads as `)`, a missing byte as a blank. No other
  // byte becomes a letter this way.
  std::uint32_t four = 0x20202020;
  if (text.size() >= 4) {
    const auto byte = [&](std::size_t i) {
      return std::uint32_t{static_cast<unsigned char>(text[i])};
    };
    four |= byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;  // one load
  } else {
    four |= packBytes(text);
  }
  const std::uint32_t two = four & 0xFFFF;
  const std::uint32_t three = four & 0xFFFFFF;
  // Each test gives 0 or 1 and they are joined bitwise: one branch for the caller, not one
  // for each word tried.
  const auto is = [](bool test) { return static_cast<unsigned>(test); };
  // A word ends at a blank, a tab, the end, or for commandOf at a `&&`.
  const auto endsWord = [&](std::uint32_t c) {
    return is(c == 0x20) | is(c == ('\t' | 0x20)) | is(c == '&');
  };
  return (is(four == packBytes("clos")) | is(four == packBytes("func")) |
          is(four == packBytes("labe")) | is(four == packBytes("proc")) |
          is(four == packBytes("repo")) | is(four == packBytes("text")) |
          (is(three == packBytes("set")) & endsWord(four >> 24)) |
          (is(two == packBytes("do")) & endsWord(three >> 16))) != 0;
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
