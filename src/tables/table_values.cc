/*
 * Turns the raw bytes of a record's field into a string, number, flag or memo text. The functions
 * look the field up by name first and give an empty value when the table lacks it, so callers need
 * not test for the field. memoText alone can fail, as it must also decode a block number and
 * follow it into the memo file.
 */
#include "tables/table_values.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "tables/table_bytes.h"

namespace kaltor {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::string fieldText(const Table& table, std::size_t record, std::string_view name) {
  const TableField* field = findField(table, name);
  if (field == nullptr) return {};
  return std::string(trimRight(fieldBytes(table, record, *field)));
}

long fieldNumber(const Table& table, std::size_t record, std::string_view name) {
  const TableField* field = findField(table, name);
  if (field == nullptr) return 0;
  // Numbers may be padded on either side, so both ends are trimmed before the sign is looked for.
  std::string_view digits = trimLeft(trimRight(fieldBytes(table, record, *field)));
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  long value = 0;
  for (const char c : digits) {
    // Stopping at the first non-digit makes "12.50" read as 12, and the limit keeps the value
    // below 1000000000, which fits a 32-bit long.
    if (!isDigit(c) || value > 99999999) break;  // a field holds at most 20 digits; 9 suffice
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

bool fieldLogical(const Table& table, std::size_t record, std::string_view name) {
  const TableField* field = findField(table, name);
  // A field of length 0 has no first byte to look at.
  if (field == nullptr || field->length == 0) return false;
  const char c = fieldBytes(table, record, *field)[0];
  return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

std::optional<TableError> memoText(const TableWithMemo& with, std::size_t record,
                                   std::string_view name, std::string_view* text) {
  *text = {};
  const Table& table = with.table;
  const TableField* field = findField(table, name);
  if (field == nullptr || !isMemoField(*field)) return std::nullopt;
  const std::string_view stored = fieldBytes(table, record, *field);
  const std::string where =
      "record " + std::to_string(table.recordNumbers[record]) + ", field " + field->name;
  std::uint64_t block = 0;
  if (field->length == 4) {  // Visual FoxPro: a binary block number
    // The bytes 05 01 00 00 give block 261.
    block = littleEndian32(stored, 0);
  } else {
    const std::string_view digits = trimLeft(trimRight(stored));
    for (const char c : digits) {
      if (!isDigit(c)) {
        return TableError{table.name + ": " + where + ": the memo pointer \"" +
                              std::string(digits) + "\" is no number",
                          FsError::kNone};
      }
      block = block * 10 + static_cast<std::uint64_t>(c - '0');
      // Tested after each digit, so the 64-bit block cannot overflow however long the field is.
      if (block > 0xFFFFFFFFu) {
        return TableError{table.name + ": " + where + ": the memo pointer " + std::string(digits) +
                              " is past the end of any memo file",
                          FsError::kNone};
      }
    }
  }
  // A blank pointer has no digits and also ends up as 0. This comes before the memo file is asked
  // for, so a table without one still reads if its records point to nothing.
  if (block == 0) return std::nullopt;
  if (!with.memo) {
    return TableError{
        table.name + ": " + where + ": points to a memo, but the table has no memo file",
        FsError::kNone};
  }
  return readMemo(*with.memo, block, where, text);
}

}  // namespace kaltor
