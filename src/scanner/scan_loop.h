#pragma once

#include "scanner/scan_state.h"

namespace kaltor {

// Reads the file on top of the source stack line by line and hands each line to its
// statement handler, until the start file has been closed. A handler that opens a file leaves
// it on top, so nesting costs no call depth. Stops early when the run has a failure.
void runScanLoop(ScanContext& scan);

}  // namespace kaltor
