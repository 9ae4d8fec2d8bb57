#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/code_snippet.h"
#include "tables/table_error.h"
#include "tables/table_values.h"

namespace kaltor {

// What the readers of screens, menus and reports share: which records they read, and how a
// snippet joins the table's code.

// The records kept of one platform: where the table has a PLATFORM field, those of WINDOWS if
// any record is, else of DOS, else of the first platform a record names (COMMENT and blank
// name none); every record where it has none.
std::vector<std::size_t> recordsOfOnePlatform(const Table& table);

// The lines of a text as the program reader counts them: CR LF, LF and CR each end one, and
// a last line without a line end counts.
std::uint32_t lineCount(std::string_view text);

// Adds `text` to the code as a snippet kept at `what` of the i-th record, numbered on from
// the snippets before it; a text of blanks and line ends only is no code and is left out.
void addSnippet(const Table& table, std::size_t record, std::string_view what,
                std::string_view text, bool expression, TableCode* code,
                SnippetPart part = SnippetPart::kBody);

// Adds the text of memo field `field` of the i-th record, as addSnippet does.
std::optional<TableError> addMemoSnippet(const TableWithMemo& table, std::size_t record,
                                         std::string_view field, std::string_view what,
                                         bool expression, TableCode* code,
                                         SnippetPart part = SnippetPart::kBody);

// A field's text, a memo's or a character field's, blanks around it cut: an object's name.
std::optional<TableError> nameText(const TableWithMemo& table, std::size_t record,
                                   std::string_view field, std::string* name);

}  // namespace kaltor
