#include "scanner/handlers.h"
#include "scanner/names.h"

namespace kaltor {

// SET PROCEDURE TO name: the procedure file is listed and scanned next, one level deeper.
// While it or any later file is read, DO lines are passed over; a procedure file that can't
// be opened turns that off.
std::optional<Failure> handleProcedureFile(Scanner& scan, std::string_view line) {
  std::string fileName(afterThirdBlank(line));
  fileName.append(".PRG");
  ReportWriter& writer = scan.writer();
  if (auto failure = writer.writeItem(scan.level(), fileName, " (PROC) ")) return failure;
  bool opened = false;
  if (auto failure = scan.nestedOpen(fileName, &opened)) return failure;
  scan.setProcedureMode(opened);
  return writer.endItemLine();
}

// PROCEDURE name: listed on a line that the next item's positioning ends.
std::optional<Failure> handleProcedureHeading(Scanner& scan, std::string_view line) {
  ReportWriter& writer = scan.writer();
  const auto name = procedureHeadingName(line);
  if (!name) return writer.writeItem(scan.level(), "Proc name error");
  return writer.writeItem(scan.level(), *name, " (PROC)");
}

std::optional<Failure> handleClose(Scanner& scan, std::string_view line) {
  if (closesProcedures(line)) scan.setProcedureMode(false);
  return std::nullopt;
}

}  // namespace kaltor
