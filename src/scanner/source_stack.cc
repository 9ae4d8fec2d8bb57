/*
 * Opens, tests and closes source files in slots picked by the current level.
 */
#include "scanner/source_stack.h"

namespace kaltor {

bool SourceStack::openAbove(const std::string& path) {
  if (level_ >= kSourceSlots) return false;
  FsError error = FsError::kNone;
  auto file = fileSystem_.openForReading(path, &error);
  if (!file) return false;
  // Raised before attaching, because top() looks up slot level_ - 1.
  ++level_;
  top().attach(std::move(file));
  return true;
}

bool SourceStack::probeAbove(const std::string& path) {
  if (level_ >= kSourceSlots) return false;
  return fileSystem_.probe(path) == FsError::kNone;
}

FsError SourceStack::closeTop() {
  if (level_ == 0) return FsError::kNone;
  const FsError error = top().close();
  // Lowered even when closing fails, so the loop in closeAll ends.
  --level_;
  return error;
}

void SourceStack::closeAll() {
  while (level_ > 0) closeTop();
}

}  // namespace kaltor
