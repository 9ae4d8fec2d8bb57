#pragma once

#include <optional>
#include <string_view>

#include "output/failure.h"
#include "scanner/scanner.h"

namespace kaltor {

// The statement handlers, each given the current line with its leading blanks removed. Each
// returns the failure that ends the run, if one came.
std::optional<Failure> handleProgramCall(Scanner& scan, std::string_view line);
std::optional<Failure> handleReportForm(Scanner& scan, std::string_view line);
std::optional<Failure> handleFormatFile(Scanner& scan, std::string_view line);
std::optional<Failure> handleProcedureFile(Scanner& scan, std::string_view line);
std::optional<Failure> handleProcedureHeading(Scanner& scan, std::string_view line);
std::optional<Failure> handleClose(Scanner& scan, std::string_view line);

}  // namespace kaltor
