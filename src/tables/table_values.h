#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tables/dbf_table.h"
#include "tables/memo_file.h"
#include "tables/table_error.h"

namespace kaltor {

// A table with its memo file (none where it has none), as the readers of code take them.
struct TableWithMemo {
  Table table;
  std::optional<MemoFile> memo;
};

// The values of the i-th record kept, by field name (any letter case). A field the table does
// not have reads as blank, 0 or false, so tables of other versions with fewer fields still
// read.

// A character field's text, without the blanks that pad it.
std::string fieldText(const Table& table, std::size_t record, std::string_view field);

// A numeric field's whole value (decimals and anything not a number read as 0).
long fieldNumber(const Table& table, std::size_t record, std::string_view field);

// A logical field: true for T, t, Y or y.
bool fieldLogical(const Table& table, std::size_t record, std::string_view field);

// The text of a memo field (empty where the record points to no memo). A pointer that is no
// number, points where the memo file has no memo, or a memo in a table that has no memo
// file, is an error naming the file, the record and the field.
std::optional<TableError> memoText(const TableWithMemo& table, std::size_t record,
                                   std::string_view field, std::string_view* text);

}  // namespace kaltor
