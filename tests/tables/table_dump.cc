// Writes what the table reader reads of a table and its memo file, for check_fixtures.py to
// hold against python3-dbfread: a line per field of each record kept, its value as the
// readers of code take it (text in hex; the bytes of the types they don't read).
//   table_dump FILE       exit 0 with the records, 1 with "error: MESSAGE", 2 on misuse

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "tables/read_table_code.h"
#include "tables/table_values.h"

namespace {

std::string hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    out += kDigits[static_cast<unsigned char>(c) >> 4];
    out += kDigits[static_cast<unsigned char>(c) & 15];
  }
  return out.empty() ? "-" : out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: table_dump FILE\n");
    return 2;
  }
  kaltor::OutputPlatform platform = kaltor::makeOutputPlatform();
  kaltor::TableWithMemo table;
  std::optional<kaltor::TableError> error =
      kaltor::loadTable(*platform.fileSystem, argv[1], &table);
  std::string out;
  for (std::size_t record = 0; !error && record < table.table.recordOffsets.size(); ++record) {
    out += "record " + std::to_string(table.table.recordNumbers[record]) + "\n";
    for (const kaltor::TableField& field : table.table.fields) {
      out += field.name + " ";
      if (kaltor::isMemoField(field)) {
        std::string_view text;
        error = kaltor::memoText(table, record, field.name, &text);
        if (error) break;
        out += "M " + hex(text);
      } else if (field.type == 'N') {
        out += "N " + std::to_string(kaltor::fieldNumber(table.table, record, field.name));
      } else if (field.type == 'L') {
        out += kaltor::fieldLogical(table.table, record, field.name) ? "L T" : "L F";
      } else if (field.type == 'C') {
        out += "C " + hex(kaltor::fieldText(table.table, record, field.name));
      } else {
        out += "R " + hex(kaltor::fieldBytes(table.table, record, field));
      }
      out += "\n";
    }
  }
  if (error) out = "error: " + error->message + "\n";
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    return 2;
  }
  return error ? 1 : 0;
}
