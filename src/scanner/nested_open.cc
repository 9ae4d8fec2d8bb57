/*
 * Opens or tests a source file named by a statement, joining the drive prefix and the name for the
 * source stack; both routes share one failure path.
 */
#include "scanner/nested_open.h"

#include <string>

namespace kaltor {

namespace {

std::string pathOf(const ScanContext& scan, std::string_view fileName) {
  std::string path;
  path.reserve(scan.state.drivePrefix.size() + fileName.size());
  path.append(scan.state.drivePrefix).append(fileName);
  return path;
}

// The open-failure trap: every cause is reported alike.
void openFailed(ScanContext& scan) {
  scan.state.openFailed = true;
  scan.writer.appendText(" (file not found)");
}

}  // namespace

bool nestedOpen(ScanContext& scan, std::string_view fileName) {
  // Success raises the stack's level, so the new file is the one read next.
  if (scan.state.sources.openAbove(pathOf(scan, fileName))) return true;
  openFailed(scan);
  return false;
}

void probeOpen(ScanContext& scan, std::string_view fileName) {
  if (!scan.state.sources.probeAbove(pathOf(scan, fileName))) openFailed(scan);
}

}  // namespace kaltor
