#include "scanner/handlers.h"
#include "scanner/names.h"
#include "scanner/nested_open.h"

namespace kaltor {

namespace {

// Forms and formats are leaves: listed, probed, never read.
void listAndProbe(ScanContext& scan, std::string_view fileName) {
  if (!scan.writer.writeItem(scan.state.sources.level(), fileName)) return;
  scan.state.openFailed = false;
  probeOpen(scan, fileName);
  scan.writer.endItemLine();
}

}  // namespace

void handleReportForm(ScanContext& scan, std::string_view line) {
  listAndProbe(scan, reportFormFileName(line));
}

void handleFormatFile(ScanContext& scan, std::string_view line) {
  std::string fileName(afterThirdBlank(line));
  fileName.append(".FMT");
  listAndProbe(scan, fileName);
}

}  // namespace kaltor
