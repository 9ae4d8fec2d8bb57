#pragma once

#include <string_view>

#include "scanner/scan_state.h"

namespace kaltor {

// The statement handlers, each given the current line with its leading blanks removed.
void handleProgramCall(ScanContext& scan, std::string_view line);
void handleReportForm(ScanContext& scan, std::string_view line);
void handleFormatFile(ScanContext& scan, std::string_view line);
void handleProcedureFile(ScanContext& scan, std::string_view line);
void handleProcedureHeading(ScanContext& scan, std::string_view line);
void handleClose(ScanContext& scan, std::string_view line);

}  // namespace kaltor
