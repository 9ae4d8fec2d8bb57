/*
 * Translates block statements into the IF, CASE and loop kinds that a structure walk understands,
 * keeping a stack of the blocks still open. Both entry points share that stack: block() takes the
 * dialect's own statements, and keeps() takes the ones already read as structure. Statements must
 * arrive in source order, since a bare END is resolved purely by what is on top.
 */
#include "graph/clipper_blocks.h"

namespace kaltor {

std::optional<ReferenceKind> ClipperBlocks::block(ClipperStatement::Block block) {
  using Block = ClipperStatement::Block;
  switch (block) {
    case Block::kBeginSequence:
      open_.push_back(Open::kSequence);
      return ReferenceKind::kIf;
    case Block::kRecover:
      if (open_.empty() || open_.back() != Open::kSequence) return std::nullopt;
      return ReferenceKind::kElse;
    case Block::kAlways:
      if (open_.empty() || open_.back() != Open::kSequence) return std::nullopt;
      // The sequence's end is reported here, so the entry stays open under another mark: BEGIN
      // SEQUENCE, ALWAYS, END gives kIf, kEndIf and then nothing, not a second kEndIf.
      open_.back() = Open::kSequenceEnded;
      return ReferenceKind::kEndIf;
    case Block::kSwitch:
      open_.push_back(Open::kSwitch);
      return ReferenceKind::kDoCase;
    case Block::kDefault:
      if (open_.empty() || open_.back() != Open::kSwitch) return std::nullopt;
      return ReferenceKind::kOtherwise;
    case Block::kWithObject:
      // Reported as no structure, yet pushed so that its END doesn't close the block around it.
      open_.push_back(Open::kWith);
      return std::nullopt;
    case Block::kWhile:
      open_.push_back(Open::kLoop);
      return ReferenceKind::kLoopStart;
    case Block::kEnd:
      break;
  }
  if (open_.empty()) return std::nullopt;
  const Open ended = open_.back();
  open_.pop_back();
  switch (ended) {
    case Open::kIf:
    case Open::kSequence:
      return ReferenceKind::kEndIf;
    case Open::kCase:
    case Open::kSwitch:
      return ReferenceKind::kEndCase;
    case Open::kLoop:
      return ReferenceKind::kLoopEnd;
    case Open::kSequenceEnded:
    case Open::kWith:
      break;
  }
  return std::nullopt;
}

void ClipperBlocks::closeInnermost(Open opener) {
  // A closer that doesn't match the top pops nothing, so a stray ENDIF inside a loop leaves the
  // loop open; keeps() still returns true for it.
  if (!open_.empty() && open_.back() == opener) open_.pop_back();
}

bool ClipperBlocks::keeps(ReferenceKind kind) {
  switch (kind) {
    case ReferenceKind::kIf:
      open_.push_back(Open::kIf);
      break;
    case ReferenceKind::kDoCase:
      open_.push_back(Open::kCase);
      break;
    case ReferenceKind::kLoopStart:
      open_.push_back(Open::kLoop);
      break;
    case ReferenceKind::kEndIf:
      closeInnermost(Open::kIf);
      break;
    case ReferenceKind::kEndCase:
      closeInnermost(Open::kCase);
      break;
    case ReferenceKind::kLoopEnd:
      closeInnermost(Open::kLoop);
      break;
    case ReferenceKind::kExit:
      // With kLoop, kSwitch, kIf open, the search passes kIf and stops at kSwitch: false. With
      // kSwitch, kLoop it stops at kLoop: true. With neither open, the EXIT stands.
      for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        if (*it == Open::kLoop) return true;
        if (*it == Open::kSwitch) return false;
      }
      break;
    default:
      break;
  }
  return true;
}

}  // namespace kaltor
