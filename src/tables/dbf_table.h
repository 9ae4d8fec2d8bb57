#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/table_error.h"

namespace kaltor {

// A field of a table as its descriptor gives it. `offset` is where its bytes begin in a
// record, counted from the record's first byte (the deletion flag), so the first field is
// at 1.
struct TableField {
  std::string name;  // as stored, up to its first NUL
  char type = 'C';   // C N L D M F I B G P Y T 0 ..., as stored
  std::uint32_t offset = 0;
  std::uint8_t length = 0;
  std::uint8_t decimals = 0;
};

// A dBase or FoxPro table: its header, fields and the records that are not deleted. The
// table owns its bytes; each record is a place in them.
struct Table {
  std::string name;  // the file's name, for messages and places
  std::string bytes;
  std::uint8_t version = 0;  // the first byte: 0x03, 0x83 dBase III, 0xF5 FoxPro 2, 0x30 ...
  std::uint32_t headerLength = 0;
  std::uint32_t recordLength = 0;
  std::vector<TableField> fields;
  std::vector<std::uint32_t> recordNumbers;  // 1-based, as the file counts them
  std::vector<std::size_t> recordOffsets;    // where each record begins in `bytes`
};

// Reads a table from its bytes: the 32-byte header, the field descriptors up to their 0x0D
// end, and the records the header counts after the header's length (a record whose flag is
// `*` is deleted and left out). A header shorter than 32 bytes, a header length past the end
// of the file or before the descriptors' end, a record length other than the fields' sum
// plus the flag, or fewer bytes than the records counted is an error naming `name`; nothing
// is read past `bytes`.
std::optional<TableError> parseTable(std::string_view bytes, std::string_view name, Table* table);

// The field called `name` (any letter case), or none.
const TableField* findField(const Table& table, std::string_view name);

// The bytes of field `field` in the i-th record kept.
std::string_view fieldBytes(const Table& table, std::size_t record, const TableField& field);

// Whether a field of this type holds a pointer into the memo file rather than its value.
bool isMemoField(const TableField& field);

}  // namespace kaltor
