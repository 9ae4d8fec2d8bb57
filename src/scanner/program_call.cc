#include "scanner/handlers.h"
#include "scanner/names.h"

namespace kaltor {

// DO name: the called program is listed and opened one level deeper, so that the scan reads
// it next.
std::optional<Failure> handleProgramCall(Scanner& scan, std::string_view line) {
  const auto fileName = programCallFileName(line);
  if (!fileName) return std::nullopt;  // DO WHILE, DO CASE
  ReportWriter& writer = scan.writer();
  if (auto failure = writer.writeItem(scan.level(), *fileName)) return failure;
  bool opened = false;
  if (auto failure = scan.nestedOpen(*fileName, &opened)) return failure;
  return writer.endItemLine();
}

}  // namespace kaltor
