/*
 * Collects the code held in a menu table as a list of snippets. menuCode picks one platform's
 * records once and walks that list three times, for setup code, then menus and items, then cleanup
 * code, so the output order does not depend on where the header record stands in the table. The
 * first error ends the work and is returned, with the snippets gathered so far still in the
 * output.
 */
#include "tables/menu_code.h"

#include <cstddef>
#include <string>
#include <vector>

#include "tables/snippet_list.h"
#include "tables/table_bytes.h"

namespace kaltor {
namespace {

constexpr long kMenuHeader = 1;
constexpr long kMenuLevel = 2;
constexpr long kMenuItem = 3;

// Adds an item's code in the order command, procedure, skip condition. The level and prompt are
// read first because they make up the label all three share, such as "command of bar Open". The
// flag passed to addMemoSnippet is false for statements and true for SKIPFOR, which is an
// expression.
std::optional<TableError> addItem(const TableWithMemo& menu, std::size_t record, TableCode* code) {
  std::string level;
  if (auto error = nameText(menu, record, "LEVELNAME", &level)) return error;
  std::string prompt;
  if (auto error = nameText(menu, record, "PROMPT", &prompt)) return error;
  std::string item = sameLetters(level, "_MSYSMENU") ? "pad" : "bar";
  if (!prompt.empty()) item += " " + prompt;
  if (auto error = addMemoSnippet(menu, record, "COMMAND", "command of " + item, false, code)) {
    return error;
  }
  if (auto error = addMemoSnippet(menu, record, "PROCEDURE", "procedure of " + item, false, code)) {
    return error;
  }
  return addMemoSnippet(menu, record, "SKIPFOR", "SKIP FOR of " + item, true, code);
}

}  // namespace

std::optional<TableError> menuCode(const TableWithMemo& menu, TableCode* code) {
  code->snippets.clear();
  const Table& table = menu.table;
  const std::vector<std::size_t> records = recordsOfOnePlatform(table);
  for (const std::size_t record : records) {
    if (fieldNumber(table, record, "OBJTYPE") != kMenuHeader) continue;
    if (auto error =
            addMemoSnippet(menu, record, "SETUP", "setup code", false, code, SnippetPart::kSetup)) {
      return error;
    }
  }
  for (const std::size_t record : records) {
    const long type = fieldNumber(table, record, "OBJTYPE");
    if (type == kMenuLevel) {
      std::string name;
      if (auto error = nameText(menu, record, "NAME", &name)) return error;
      // A menu with no name gives just "procedure of menu", without a trailing space.
      const std::string what = "procedure of menu" + (name.empty() ? "" : " " + name);
      if (auto error = addMemoSnippet(menu, record, "PROCEDURE", what, false, code)) {
        return error;
      }
    } else if (type == kMenuItem) {
      if (auto error = addItem(menu, record, code)) return error;
    }
  }
  // A separate pass, so cleanup code follows the code of every item even when the header is the
  // first record.
  for (const std::size_t record : records) {
    if (fieldNumber(table, record, "OBJTYPE") != kMenuHeader) continue;
    if (auto error = addMemoSnippet(menu, record, "CLEANUP", "cleanup code", false, code,
                                    SnippetPart::kCleanup)) {
      return error;
    }
  }
  return std::nullopt;
}

}  // namespace kaltor
