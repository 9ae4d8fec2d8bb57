#include "scanner/handlers.h"
#include "scanner/names.h"
#include "scanner/nested_open.h"

namespace kaltor {

// DO name: the called program is listed and opened one level deeper, so that the scan loop
// reads it next.
void handleProgramCall(ScanContext& scan, std::string_view line) {
  const auto fileName = programCallFileName(line);
  if (!fileName) return;  // DO WHILE, DO CASE
  if (!scan.writer.writeItem(scan.state.sources.level(), *fileName)) return;
  nestedOpen(scan, *fileName);
  scan.writer.endItemLine();
}

}  // namespace kaltor
