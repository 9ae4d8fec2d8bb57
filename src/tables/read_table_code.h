#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "tables/code_snippet.h"
#include "tables/table_error.h"
#include "tables/table_values.h"

namespace kaltor {

// The face of the table readers for the analysis: each reads a table and its memo file
// through the file system and returns its code, or an error naming the file (a file that
// can't be read, or is no table as it should be); on an error `*code` holds no code.

// Reads every byte of a file, whatever sizes its reads hand out.
FsError readWholeFile(SourceFile& file, std::string* bytes);

// The memo file of the table at `tablePath`: the extension's last letter made T in the same
// case (X.SCX: X.SCT, x.frx: x.frt); for any other extension (a .DBF) .DBT for dBase III
// (version 0x83) and .FPT for the rest.
std::string memoPathOf(std::string_view tablePath, std::uint8_t tableVersion);

// Reads the table at `path` and, where it has memo fields and the memo file is there, its
// memo file. A memo file that is not there is no error until a record points into it.
std::optional<TableError> loadTable(FileSystem& files, const std::string& path,
                                    TableWithMemo* table);

// Screens (.SCX), menus (.MNX), reports and labels (.FRX, .LBX): see screen_code.h,
// menu_code.h and report_code.h. `code->source` is the table's file name (the path's last
// part).
std::optional<TableError> readScreenCode(FileSystem& files, const std::string& path,
                                         TableCode* code);
std::optional<TableError> readMenuCode(FileSystem& files, const std::string& path, TableCode* code);
std::optional<TableError> readReportCode(FileSystem& files, const std::string& path,
                                         TableCode* code);

// The screens of one screen set, in their order: the code of each screen that reads, and the
// errors of those that don't (a bad screen leaves the others whole).
void readScreenSetCode(FileSystem& files, const std::vector<std::string>& paths,
                       std::vector<TableCode>* screens, std::vector<TableError>* errors);

// A project (.PJX): see project_contents.h.
std::optional<TableError> readProject(FileSystem& files, const std::string& path,
                                      ProjectContents* contents);

}  // namespace kaltor
