#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace kaltor {

// The procedure files a FoxPro SET PROCEDURE statement puts in effect.
struct ProcedureFiles {
  std::vector<std::string_view> names;  // in order, as written; none: the list is cleared
  bool additive = false;                // ADDITIVE: added to the files in effect

  friend bool operator==(const ProcedureFiles&, const ProcedureFiles&) = default;
};

// Reads `SET PROCEDURE TO a, b [ADDITIVE]` as FoxPro 2.x does (dBase III names one file; the
// list form is FoxPro's): the names between commas, blanks around them removed, an
// expression in parentheses kept whole (`(cLib)`, made at run time), and ADDITIVE as the last
// word. Keywords in any case, past four letters cut to four or more (`SET PROC TO x ADDI`).
// None when the statement is no SET PROCEDURE TO.
std::optional<ProcedureFiles> readProcedureFiles(std::string_view statement);

}  // namespace kaltor
