/*
 * Parses a whole table file held in memory into its fields and a copy of its records, then finds
 * fields by name and cuts out their bytes. Parsing goes from header to field descriptors to
 * records, and the first mismatch between the stated lengths and the data returns an error naming
 * the table. Records marked deleted are left out of the record lists, so the index given to
 * fieldBytes counts the remaining records, not those in the file.
 */
#include "tables/dbf_table.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "tables/table_bytes.h"

namespace kaltor {
namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr char kDescriptorsEnd = 0x0D;
constexpr char kDeleted = '*';

TableError tableError(std::string_view name, const std::string& what) {
  return TableError{std::string(name) + ": " + what, FsError::kNone};
}

}  // namespace

std::optional<TableError> parseTable(std::string_view bytes, std::string_view name, Table* table) {
  *table = Table{};
  table->name = std::string(name);
  if (bytes.size() < kHeaderSize) {
    return tableError(name, "truncated header: the file has " + std::to_string(bytes.size()) +
                                " bytes, a table header takes 32");
  }
  table->version = static_cast<std::uint8_t>(bytes[0]);
  const std::uint32_t recordCount = littleEndian32(bytes, 4);
  table->headerLength = littleEndian16(bytes, 8);
  table->recordLength = littleEndian16(bytes, 10);
  // Checked first so that the descriptor loop, bounded by headerLength, can't read past the end of
  // the file.
  if (table->headerLength > bytes.size()) {
    return tableError(name, "the header says it takes " + std::to_string(table->headerLength) +
                                " bytes, the file has " + std::to_string(bytes.size()));
  }

  std::size_t at = kHeaderSize;
  std::uint32_t offset = 1;  // after the deletion flag
  while (at < table->headerLength && bytes[at] != kDescriptorsEnd) {
    if (at + kDescriptorSize > table->headerLength) {
      return tableError(name, "the field descriptors run past the header's " +
                                  std::to_string(table->headerLength) + " bytes");
    }
    TableField field;
    const std::string_view stored = bytes.substr(at, 11);
    // A shorter name ends at its first zero byte; one without a zero takes all 11 bytes.
    field.name = std::string(stored.substr(0, stored.find('\0')));
    field.type = bytes[at + 11];
    field.length = static_cast<std::uint8_t>(bytes[at + 16]);
    field.decimals = static_cast<std::uint8_t>(bytes[at + 17]);
    field.offset = offset;
    offset += field.length;
    table->fields.push_back(std::move(field));
    at += kDescriptorSize;
  }
  if (at >= table->headerLength) {
    return tableError(name, "the field descriptors are not ended within the header's " +
                                std::to_string(table->headerLength) + " bytes");
  }
  // Fields of 10 and 5 bytes need records of 16, with the flag. A match also makes recordLength at
  // least 1, so the division further down can't be by zero.
  if (offset != table->recordLength) {
    return tableError(name, "records of " + std::to_string(table->recordLength) +
                                " bytes, but the fields with the deletion flag take " +
                                std::to_string(offset));
  }

  // The product can exceed 32 bits, hence the 64-bit count. A 97-byte header and 3 records of 16
  // need 145 bytes.
  const std::uint64_t needed =
      table->headerLength + std::uint64_t{recordCount} * table->recordLength;
  if (needed > bytes.size()) {
    return tableError(
        name, "the header counts " + std::to_string(recordCount) + " records of " +
                  std::to_string(table->recordLength) + " bytes, the file ends after " +
                  std::to_string((bytes.size() - table->headerLength) / table->recordLength));
  }
  table->bytes = std::string(bytes.substr(0, static_cast<std::size_t>(needed)));
  for (std::uint32_t i = 0; i < recordCount; ++i) {
    const std::size_t start = table->headerLength + std::size_t{i} * table->recordLength;
    if (table->bytes[start] == kDeleted) continue;
    // Numbers count deleted records too: with the second of those three deleted, the lists hold 1
    // and 3, at offsets 97 and 129.
    table->recordNumbers.push_back(i + 1);
    table->recordOffsets.push_back(start);
  }
  return std::nullopt;
}

const TableField* findField(const Table& table, std::string_view name) {
  for (const TableField& field : table.fields) {
    if (sameLetters(field.name, name)) return &field;
  }
  return nullptr;
}

std::string_view fieldBytes(const Table& table, std::size_t record, const TableField& field) {
  // The view points into table.bytes and lasts no longer than it; record must be below
  // recordOffsets.size().
  return std::string_view(table.bytes)
      .substr(table.recordOffsets[record] + field.offset, field.length);
}

bool isMemoField(const TableField& field) {
  switch (field.type) {
    case 'M':
    case 'G':
    case 'P':
    case 'W':
      return true;
    case 'B':  // a binary memo in dBase; in Visual FoxPro a double of 8 bytes
      return field.length == 10;
    default:
      return false;
  }
}

}  // namespace kaltor
