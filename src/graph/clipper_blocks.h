#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "dialect/clipper_statement.h"
#include "graph/source_facts.h"

namespace kaltor {

// Clipper's and Harbour's own blocks, read as the structure the walk knows: BEGIN SEQUENCE as
// an IF whose RECOVER is its ELSE (a BREAK may come from anywhere in it, a called function
// too, so both are taken as possible), ALWAYS as its end, SWITCH as a DO CASE (DEFAULT its
// OTHERWISE), WHILE as DO WHILE, and a bare END as the closer of the innermost block; TRY,
// CATCH and FINALLY are read as BEGIN SEQUENCE, RECOVER and ALWAYS. One per reader, started again
// with each unit.
class ClipperBlocks {
 public:
  void startUnit() { open_.clear(); }
  // A block statement of the dialect: the structure statement it stands for, if any.
  std::optional<ReferenceKind> block(ClipperStatement::Block block);
  // A structure statement read as dBase reads it (IF, DO CASE, loops, their ends, EXIT):
  // whether it stands as read. An EXIT whose innermost loop or SWITCH is a SWITCH leaves the
  // SWITCH, not a loop: it ends its CASE, as the next CASE does in a DO CASE, so it is none.
  bool keeps(ReferenceKind kind);

 private:
  enum class Open : std::uint8_t { kIf, kCase, kLoop, kSequence, kSequenceEnded, kSwitch, kWith };
  void closeInnermost(Open opener);  // the innermost block, if `opener` opened it
  std::vector<Open> open_;           // innermost last
};

}  // namespace kaltor
