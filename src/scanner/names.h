#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kaltor {

// Cutting file and procedure names out of statement lines. A blank is the space character
// only; names are taken verbatim and extensions are appended whatever the name holds.

// Whether a DO line is a DO WHILE or DO CASE, which call no program.
bool startsDoLoopOrCase(std::string_view line);
// The program named by a DO line, with ".PRG"; none for DO WHILE and DO CASE.
std::optional<std::string> programCallFileName(std::string_view line);
// The third word of a REPORT FORM line, with ".FRM".
std::string reportFormFileName(std::string_view line);
// Everything after the third blank: the format file (".FMT") or procedure file (".PRG").
std::string_view afterThirdBlank(std::string_view line);
// The name after the first blank of a procedure heading; none when the line has no blank.
std::optional<std::string_view> procedureHeadingName(std::string_view line);
// Whether a CLOSE line closes the procedure file.
bool closesProcedures(std::string_view line);

}  // namespace kaltor
