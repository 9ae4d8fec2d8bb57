#include "scanner/handlers.h"
#include "scanner/names.h"
#include "scanner/nested_open.h"

namespace kaltor {

// SET PROCEDURE TO name: the procedure file is listed and scanned next, one level deeper.
// While it or any later file is read, DO lines are passed over.
void handleProcedureFile(ScanContext& scan, std::string_view line) {
  std::string fileName(afterThirdBlank(line));
  fileName.append(".PRG");
  if (!scan.writer.writeItem(scan.state.sources.level(), fileName)) return;
  if (!scan.writer.appendText(" (PROC) ")) return;
  scan.state.openFailed = false;
  nestedOpen(scan, fileName);
  scan.state.procedureMode = !scan.state.openFailed;
  scan.writer.endItemLine();
}

// PROCEDURE name: listed on a line that the next item's positioning ends.
void handleProcedureHeading(ScanContext& scan, std::string_view line) {
  const int level = scan.state.sources.level();
  if (const auto name = procedureHeadingName(line)) {
    if (scan.writer.writeItem(level, *name)) scan.writer.appendText(" (PROC)");
  } else {
    scan.writer.writeItem(level, "Proc name error");
  }
}

void handleClose(ScanContext& scan, std::string_view line) {
  if (closesProcedures(line)) scan.state.procedureMode = false;
}

}  // namespace kaltor
