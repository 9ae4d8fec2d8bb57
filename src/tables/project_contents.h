#pragma once

#include <optional>

#include "tables/code_snippet.h"
#include "tables/table_error.h"
#include "tables/table_values.h"

namespace kaltor {

// The files a FoxPro project (.PJX with its .PJT) names, record by record: NAME (up to its
// first NUL), TYPE, EXCLUDE and MAINPROG; the header record (TYPE H) is left out. A screen
// set is a TYPE S record (the generated program: OUTFILE, else NAME) with the TYPE s records
// of the same SETID, its screens, in SCRNORDER order (an S record with none names its one
// screen itself); screens whose set has no S record make a set with no output named.
std::optional<TableError> projectContents(const TableWithMemo& project, ProjectContents* contents);

// The kind of file a project's TYPE letter names.
ProjectFileType projectFileType(char letter);

}  // namespace kaltor
