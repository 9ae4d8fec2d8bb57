#include "scanner/nested_open.h"

#include <string>

namespace kaltor {

bool nestedOpen(ScanContext& scan, std::string_view fileName) {
  std::string path = scan.state.drivePrefix;
  path.append(fileName);
  if (scan.state.sources.openAbove(path)) return true;
  // The open-failure trap: every cause is reported alike.
  scan.state.openFailed = true;
  scan.writer.appendText(" (file not found)");
  return false;
}

void probeOpen(ScanContext& scan, std::string_view fileName) {
  if (!nestedOpen(scan, fileName)) return;
  if (const FsError error = scan.state.sources.closeTop(); error != FsError::kNone) {
    scan.state.fatal = Failure{Failure::Operation::kReadSource, error};
  }
}

}  // namespace kaltor
