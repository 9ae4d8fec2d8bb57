#pragma once

#include <optional>
#include <string_view>

#include "output/failure.h"

namespace kaltor {

class Scanner;

using StatementHandler = std::optional<Failure> (*)(Scanner&, std::string_view line);

// The handler of the first statement whose keyword begins the line, or none. Keywords are
// compared byte for byte, case-sensitive; DO lines count only while ProcedureMode is off.
StatementHandler findStatementHandler(std::string_view line, bool procedureMode);

}  // namespace kaltor
