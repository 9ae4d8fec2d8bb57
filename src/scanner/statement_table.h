#pragma once

#include <string_view>

#include "scanner/scan_state.h"

namespace kaltor {

using StatementHandler = void (*)(ScanContext&, std::string_view line);

// The handler of the first statement whose keyword begins the line, or none. Keywords are
// compared byte for byte, case-sensitive; DO lines count only while ProcedureMode is off.
StatementHandler findStatementHandler(std::string_view line, bool procedureMode);

}  // namespace kaltor
