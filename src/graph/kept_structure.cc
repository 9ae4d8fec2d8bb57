#include "graph/kept_structure.h"

#include <algorithm>

namespace kaltor {

namespace {

// The opener a closer or middle statement belongs with.
ReferenceKind openerOf(ReferenceKind kind) {
  switch (kind) {
    case ReferenceKind::kElse:
    case ReferenceKind::kElseIf:
    case ReferenceKind::kEndIf:
      return ReferenceKind::kIf;
    case ReferenceKind::kCase:
    case ReferenceKind::kOtherwise:
    case ReferenceKind::kEndCase:
      return ReferenceKind::kDoCase;
    default:
      return ReferenceKind::kLoopStart;
  }
}

// Whether a statement can change what runs after it.
bool changesWhatRuns(ReferenceKind kind) {
  switch (kind) {
    case ReferenceKind::kCall:
    case ReferenceKind::kCallIn:
    case ReferenceKind::kSetProcedure:
    case ReferenceKind::kCloseProcedure:
    case ReferenceKind::kReturn:
    case ReferenceKind::kQuit:
    case ReferenceKind::kLoop:
    case ReferenceKind::kExit:
      return true;
    default:
      return false;
  }
}

}  // namespace

void KeptStructure::startUnit() {
  open_.clear();
  keepAll_ = false;
}

void KeptStructure::matter() {
  for (Block& block : open_) block.matters = true;
}

void KeptStructure::added(std::vector<Reference>& references) {
  if (keepAll_) return;
  const ReferenceKind kind = references.back().kind;
  switch (kind) {
    case ReferenceKind::kIf:
    case ReferenceKind::kDoCase:
    case ReferenceKind::kLoopStart:
      open_.push_back(Block{kind, references.size() - 1});
      return;
    case ReferenceKind::kElse:
    case ReferenceKind::kElseIf:
    case ReferenceKind::kCase:
    case ReferenceKind::kOtherwise:
    case ReferenceKind::kEndIf:
    case ReferenceKind::kEndCase:
    case ReferenceKind::kLoopEnd: {
      if (open_.empty() || open_.back().opener != openerOf(kind)) {
        keepAll_ = true;  // the walk settles it as written
        return;
      }
      Block& block = open_.back();
      if (kind == ReferenceKind::kCase || kind == ReferenceKind::kOtherwise) block.inBranch = true;
      if (kind != ReferenceKind::kEndIf && kind != ReferenceKind::kEndCase &&
          kind != ReferenceKind::kLoopEnd) {
        return;
      }
      const Block ended = block;
      open_.pop_back();
      if (ended.matters) {
        matter();
        return;
      }
      // Its own structure statements go; inner blocks that stayed would have made it matter.
      const auto from = references.begin() + static_cast<std::ptrdiff_t>(ended.at);
      references.erase(std::remove_if(from, references.end(),
                                      [](const Reference& r) { return !namesSomething(r.kind); }),
                       references.end());
      return;
    }
    default:
      // Before its first CASE a DO CASE's statements never run: anything named there matters.
      if (changesWhatRuns(kind) ||
          (namesSomething(kind) && std::any_of(open_.begin(), open_.end(), [](const Block& block) {
             return block.opener == ReferenceKind::kDoCase && !block.inBranch;
           }))) {
        matter();
      }
      return;
  }
}

}  // namespace kaltor
