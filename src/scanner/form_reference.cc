#include "scanner/handlers.h"
#include "scanner/names.h"

namespace kaltor {

namespace {

// Forms and formats are leaves: listed, probed, never read.
std::optional<Failure> listAndProbe(Scanner& scan, std::string_view fileName) {
  ReportWriter& writer = scan.writer();
  if (auto failure = writer.writeItem(scan.level(), fileName)) return failure;
  // A failed close ends the run at once, before the item's line is ended.
  if (auto failure = scan.probeOpen(fileName)) return failure;
  return writer.endItemLine();
}

}  // namespace

std::optional<Failure> handleReportForm(Scanner& scan, std::string_view line) {
  return listAndProbe(scan, reportFormFileName(line));
}

std::optional<Failure> handleFormatFile(Scanner& scan, std::string_view line) {
  std::string fileName(afterThirdBlank(line));
  fileName.append(".FMT");
  return listAndProbe(scan, fileName);
}

}  // namespace kaltor
