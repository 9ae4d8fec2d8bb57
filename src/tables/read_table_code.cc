/*
 * Connects the file system to the table readers. The public functions for screens, menus, reports
 * and projects all go through readCode, which loads a table with its memo file by loadTable and
 * hands it to the reader for that kind. Loading reads the table first, because its fields tell
 * whether a memo file is needed and its version helps to give that file's path and format. A
 * failure at any step is returned as an error and leaves no code or contents behind.
 */
#include "tables/read_table_code.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "tables/menu_code.h"
#include "tables/project_contents.h"
#include "tables/report_code.h"
#include "tables/screen_code.h"

namespace kaltor {
namespace {

constexpr std::size_t kReadSize = 64 * 1024;

std::string fileNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The bytes of the file at `path`; none (not found) where there is no such file.
std::optional<TableError> readFileBytes(FileSystem& files, const std::string& path,
                                        std::string* bytes, bool* found) {
  FsError error = FsError::kNone;
  std::unique_ptr<SourceFile> file = files.openForReading(path, &error);
  *found = file != nullptr;
  // A missing file is reported through `found` rather than as an error, because the callers
  // differ: loadTable fails without the table but goes on without the memo file.
  if (file == nullptr) {
    if (error == FsError::kNotFound) return std::nullopt;
    return TableError{path + ": the file can't be opened", error};
  }
  const FsError read = readWholeFile(*file, bytes);
  // The file is closed even after a failed read. When both calls fail, the read error is reported,
  // as it came first.
  const FsError closed = file->close();
  if (read != FsError::kNone || closed != FsError::kNone) {
    return TableError{path + ": the file can't be read", read != FsError::kNone ? read : closed};
  }
  return std::nullopt;
}

// Loads the table and runs `reader` on it. Contents a failed reader has partly filled are reset,
// so callers never see half a result.
template <typename Contents, typename Reader>
std::optional<TableError> readCode(FileSystem& files, const std::string& path, Reader reader,
                                   Contents* contents) {
  TableWithMemo table;
  if (auto error = loadTable(files, path, &table)) return error;
  if (auto error = reader(table, contents)) {
    *contents = Contents{};
    return error;
  }
  return std::nullopt;
}

std::optional<TableError> readTableCode(FileSystem& files, const std::string& path,
                                        std::optional<TableError> (*reader)(const TableWithMemo&,
                                                                            TableCode*),
                                        TableCode* code) {
  *code = TableCode{};
  code->source = fileNameOf(path);
  // Kept aside because readCode resets the whole TableCode when the reader fails; putting it back
  // afterwards leaves the source name set on failure too.
  const std::string source = code->source;
  auto error = readCode(files, path, reader, code);
  code->source = source;
  return error;
}

}  // namespace

FsError readWholeFile(SourceFile& file, std::string* bytes) {
  bytes->clear();
  std::vector<char> buffer(kReadSize);
  for (;;) {
    const SourceFile::ReadResult read = file.read(buffer.data(), buffer.size());
    if (read.error != FsError::kNone) return read.error;
    if (read.bytes == 0) return FsError::kNone;
    // Short reads are fine, as only a read of 0 bytes ends the loop. The count is capped at the
    // buffer's size so that append can't run past it.
    bytes->append(buffer.data(), std::min(read.bytes, buffer.size()));
  }
}

std::string memoPathOf(std::string_view tablePath, std::uint8_t tableVersion) {
  std::string path(tablePath);
  // Searching for separators along with the dot keeps a dot in a directory name from passing as an
  // extension: in "v1.2/orders" the last match is the slash, so the path has no extension.
  const std::size_t dot = path.find_last_of("./\\");
  const bool hasExtension = dot != std::string::npos && path[dot] == '.' && dot + 1 < path.size();
  const char last = path.empty() ? 'X' : path.back();
  if (hasExtension && (last == 'X' || last == 'x')) {
    path.back() = last == 'X' ? 'T' : 't';
    return path;
  }
  // The case of the path's last letter picks the case of the new extension: "orders.dbf" gives
  // "orders.fpt", or "orders.dbt" for version 0x83, and "ORDERS.DBF" gives "ORDERS.FPT". Anything
  // but a lowercase letter, such as a digit, gives uppercase.
  const bool lower = last >= 'a' && last <= 'z';
  if (hasExtension) path.resize(dot);
  if (tableVersion == 0x83) {
    path += lower ? ".dbt" : ".DBT";
  } else {
    path += lower ? ".fpt" : ".FPT";
  }
  return path;
}

std::optional<TableError> loadTable(FileSystem& files, const std::string& path,
                                    TableWithMemo* table) {
  *table = TableWithMemo{};
  std::string bytes;
  bool found = false;
  if (auto error = readFileBytes(files, path, &bytes, &found)) return error;
  if (!found) return TableError{path + ": no such file", FsError::kNotFound};
  if (auto error = parseTable(bytes, path, &table->table)) return error;
  bool hasMemo = false;
  for (const TableField& field : table->table.fields) hasMemo |= isMemoField(field);
  if (!hasMemo) return std::nullopt;
  const std::string memoPath = memoPathOf(path, table->table.version);
  if (auto error = readFileBytes(files, memoPath, &bytes, &found)) return error;
  // `memo` stays unset here, so a table whose memo file is absent still loads.
  if (!found) return std::nullopt;
  MemoFile memo;
  if (auto error = parseMemoFile(bytes, memoPath, memoFormatOf(table->table.version), &memo)) {
    return error;
  }
  table->memo = std::move(memo);
  return std::nullopt;
}

std::optional<TableError> readScreenCode(FileSystem& files, const std::string& path,
                                         TableCode* code) {
  return readTableCode(files, path, screenCode, code);
}

std::optional<TableError> readMenuCode(FileSystem& files, const std::string& path,
                                       TableCode* code) {
  return readTableCode(files, path, menuCode, code);
}

std::optional<TableError> readReportCode(FileSystem& files, const std::string& path,
                                         TableCode* code) {
  return readTableCode(files, path, reportCode, code);
}

// Screens that fail are left out of `screens`, so its positions need not match those of `paths`:
// if the second of three fails, the third lands at index 1.
void readScreenSetCode(FileSystem& files, const std::vector<std::string>& paths,
                       std::vector<TableCode>* screens, std::vector<TableError>* errors) {
  screens->clear();
  errors->clear();
  for (const std::string& path : paths) {
    TableCode code;
    if (auto error = readScreenCode(files, path, &code)) {
      errors->push_back(std::move(*error));
    } else {
      screens->push_back(std::move(code));
    }
  }
}

std::optional<TableError> readProject(FileSystem& files, const std::string& path,
                                      ProjectContents* contents) {
  return readCode(files, path, projectContents, contents);
}

}  // namespace kaltor
