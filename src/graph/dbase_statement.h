#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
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
enum class Command {
  kNone,
  kDo,
  kSet,
  kClose,
  kReport,
  kLabel,
  kHeading,
  kText,
  kOn,
  kIf,
  kElse,
  kElseIf,
  kEndIf,
  kCase,
  kOtherwise,
  kEndCase,
  kLoopStart,  // FOR, SCAN (DO WHILE is read as a DO)
  kLoopEnd,
  kLoop,
  kExit,
  kReturn,
  kQuit,
};

// A statement's first word and the command it begins: the one table of them. A word of
// more than four letters may be cut to four or more (`PROC`, `RETU`); a word matches the
// first entry it fits, so `ELSE` is ELSE, `ELSEI` ELSEIF. `endsAtSymbol`: the word also
// ends where a byte other than a letter, digit or `_` follows (`IF(x)`, `RETURN(.T.)`).
struct Keyword {
  std::string_view word;  // upper case
  Command command;
  bool endsAtSymbol = false;
};

// In alphabetical order (commandOf relies on it; a test checks it).
inline constexpr Keyword kKeywords[] = {
    {"CANCEL", Command::kQuit},
    {"CASE", Command::kCase, true},
    {"CLOSE", Command::kClose},
    {"DO", Command::kDo},
    {"ELSE", Command::kElse},
    {"ELSEIF", Command::kElseIf, true},
    {"ENDCASE", Command::kEndCase},
    {"ENDDO", Command::kLoopEnd},
    {"ENDFOR", Command::kLoopEnd},
    {"ENDIF", Command::kEndIf},
    {"ENDSCAN", Command::kLoopEnd},
    {"EXIT", Command::kExit},
    {"FOR", Command::kLoopStart},
    {"FUNCTION", Command::kHeading},
    {"IF", Command::kIf, true},
    {"LABEL", Command::kLabel},
    {"LOOP", Command::kLoop},
    {"NEXT", Command::kLoopEnd},
    {"ON", Command::kOn},
    {"OTHERWISE", Command::kOtherwise},
    {"PROCEDURE", Command::kHeading},
    {"QUIT", Command::kQuit},
    {"REPORT", Command::kReport},
    {"RETURN", Command::kReturn, true},
    {"SCAN", Command::kLoopStart},
    {"SET", Command::kSet},
    {"TEXT", Command::kText},
};

// Up to four bytes as one number, the first in the lowest byte.
constexpr std::uint32_t packBytes(std::string_view bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  }
  return value;
}

namespace detail {

// What canBeginCommand compares the first four bytes (ASCII letters in lower case) with, for
// one keyword: its first four letters, or a shorter keyword's letters and then any byte,
// whose end canBeginCommand checks apart.
struct QuickPattern {
  std::uint32_t bytes = 0;
  std::uint32_t mask = 0;
  std::uint32_t length = 0;  // the keyword's letters compared, at most 4
  bool endsAtSymbol = false;
};

constexpr QuickPattern quickPatternOf(const Keyword& keyword) {
  QuickPattern pattern;
  pattern.length = keyword.word.size() < 4 ? static_cast<std::uint32_t>(keyword.word.size()) : 4;
  for (std::uint32_t i = 0; i < pattern.length; ++i) {
    const auto c = static_cast<std::uint32_t>(keyword.word[i]) | 0x20;  // lower case
    pattern.bytes |= c << (8 * i);
    pattern.mask |= 0xFFu << (8 * i);
  }
  pattern.endsAtSymbol = keyword.endsAtSymbol;
  return pattern;
}

struct QuickPatterns {
  QuickPattern rows[std::size(kKeywords)];
  // The rows of each first letter (A to Z): [begin, end) into rows, the table being in order.
  std::uint8_t begin[26] = {};
  std::uint8_t end[26] = {};
};

constexpr QuickPatterns quickPatterns() {
  QuickPatterns patterns;
  for (std::size_t i = 0; i < std::size(kKeywords); ++i) {
    patterns.rows[i] = quickPatternOf(kKeywords[i]);
    const auto letter = static_cast<std::size_t>(kKeywords[i].word.front() - 'A');
    if (patterns.end[letter] == 0) patterns.begin[letter] = static_cast<std::uint8_t>(i);
    patterns.end[letter] = static_cast<std::uint8_t>(i + 1);
  }
  return patterns;
}

inline constexpr QuickPatterns kQuickPatterns = quickPatterns();

}  // namespace detail

// Whether the text may begin a command: a quick test of its first four bytes against the
// keyword table, since most statements begin with none. Never false where commandOf finds a
// command.
inline bool canBeginCommand(std::string_view text) {
  // The bytes as they are, a missing byte read as a blank; and with ASCII letters in lower
  // case, where a tab reads as `)`. No other byte becomes a letter that way.
  std::uint32_t raw = 0x20202020;
  if (text.size() >= 4) {
    const auto byte = [&](std::size_t i) {
      return std::uint32_t{static_cast<unsigned char>(text[i])};
    };
    raw = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;  // one load
  } else {
    raw = packBytes(text);
    for (std::size_t i = text.size(); i < 4; ++i) raw |= 0x20u << (8 * i);
  }
  const std::uint32_t four = raw | 0x20202020;
  const std::uint32_t letter = (four & 0xFF) - 'a';
  if (letter >= 26) return false;
  const auto is = [](bool test) { return static_cast<unsigned>(test); };
  unsigned any = 0;
  const detail::QuickPatterns& table = detail::kQuickPatterns;
  for (std::size_t r = table.begin[letter]; r < table.end[letter]; ++r) {
    const detail::QuickPattern& row = table.rows[r];
    unsigned match = is((four & row.mask) == row.bytes);
    if (row.length < 4) {
      // The byte after a short keyword ends the word: a blank, a tab, the end, the `&` of a
      // `&&`; for a keyword that ends at a symbol, anything but a letter, digit or `_`.
      const std::uint32_t next = (raw >> (8 * row.length)) & 0xFF;
      const unsigned ends = is(next == ' ') | is(next == '\t') | is(next == '&');
      const unsigned symbol = is(row.endsAtSymbol) &
                              is(!((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') ||
                                   (next >= '0' && next <= '9') || next == '_'));
      match &= ends | symbol;
    }
    any |= match;
  }
  return any != 0;
}

// The command the statement's first word names.
Command commandOf(std::string_view text);

// Reads `text`, a statement of `command` (not kNone), into `statement`, which may be used
// again and again so that its strings keep their room; says what kind of statement it is.
// Only the parts of that kind are set.
Statement::Kind readStatement(std::string_view text, Command command, Statement& statement);

// The event an ON statement (`text`, whose command is kOn) installs its command for:
// `ON KEY LABEL F9 =Calc()` runs Calc() when F9 is pressed (kKey). kNone where the ON names no
// event of a handler (`ON PAD`, an assignment `on = 1`).
HandlerEvent onEventOf(std::string_view text);

// Makes what a command names run when `event` comes, as an ON statement installs it: a DO
// becomes a kHandler; a DO ... IN, a function-style call, REPORT FORM and LABEL FORM keep their
// kind and carry the event. False (and `reference` as it was) for anything else, which no handler
// runs.
bool runAtEvent(Reference& reference, HandlerEvent event);

// The structure statement a command is (IF, ENDDO, RETURN ...), if it is one. DO WHILE and
// DO CASE are DO commands, read by readStatement.
std::optional<ReferenceKind> structureOf(Command command);

// Whether the statement assigns to a variable named as its first word (`if = 1`).
bool isAssignment(std::string_view text);

// Whether a line inside a TEXT block is the ENDTEXT that ends it.
bool endsTextBlock(std::string_view text);

}  // namespace kaltor
