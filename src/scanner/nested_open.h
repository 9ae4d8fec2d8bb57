#pragma once

#include <string_view>

#include "scanner/scan_state.h"

namespace kaltor {

// Opens the drive prefix followed by `fileName` one level deeper. On failure the open-failure
// trap marks the item line " (file not found)", sets OpenFailed and leaves the level as it was.
bool nestedOpen(ScanContext& scan, std::string_view fileName);

// A nested open that only tests the file, without opening it: on failure the open-failure
// trap runs as for a nested open; the level never changes.
void probeOpen(ScanContext& scan, std::string_view fileName);

}  // namespace kaltor
