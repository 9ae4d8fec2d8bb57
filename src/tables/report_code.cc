/*
 * Gathers the expressions of a report or label into a list of snippets, in one pass over a single
 * platform's records. reportCode chooses by object type which memo fields to take, then takes the
 * print-when expression of every object whatever its type. Labels built from the object's kind,
 * and for variables the name, tell the snippets apart. The first error stops the pass.
 */
#include "tables/report_code.h"

#include <cstddef>
#include <string>

#include "tables/snippet_list.h"

namespace kaltor {
namespace {

constexpr long kField = 8;
constexpr long kBand = 9;
// An OBJCODE value, unlike the constants around it, which are OBJTYPE values; it counts only
// together with kBand.
constexpr long kGroupHeader = 3;
constexpr long kVariable = 18;

// How a place names an object of a report, by its OBJTYPE.
std::string objectKind(long objectType) {
  switch (objectType) {
    case 1:
      return "report";
    case 5:
      return "text";
    case 6:
      return "line";
    case 7:
      return "box";
    case kField:
      return "field";
    case kBand:
      return "band";
    case 17:
      return "picture";
    case kVariable:
      return "variable";
    default:
      return "object";
  }
}

}  // namespace

std::optional<TableError> reportCode(const TableWithMemo& report, TableCode* code) {
  code->snippets.clear();
  const Table& table = report.table;
  for (const std::size_t record : recordsOfOnePlatform(table)) {
    const long type = fieldNumber(table, record, "OBJTYPE");
    if (type == kField) {
      if (auto error = addMemoSnippet(report, record, "EXPR", "expression of field", true, code)) {
        return error;
      }
    } else if (type == kBand && fieldNumber(table, record, "OBJCODE") == kGroupHeader) {
      // A band with another OBJCODE skips this branch, so its EXPR is not read, but it still
      // reaches the print-when step below.
      if (auto error = addMemoSnippet(report, record, "EXPR", "expression of group", true, code)) {
        return error;
      }
    } else if (type == kVariable) {
      std::string name;
      if (auto error = nameText(report, record, "NAME", &name)) return error;
      const std::string variable = "variable" + (name.empty() ? "" : " " + name);
      if (auto error = addMemoSnippet(report, record, "EXPR", "value of " + variable, true, code)) {
        return error;
      }
      // A variable has two expressions of its own, both labelled with its name: EXPR, the value to
      // store, comes before TAG, the starting value.
      if (auto error =
              addMemoSnippet(report, record, "TAG", "initial value of " + variable, true, code)) {
        return error;
      }
    }
    // Outside the type branches on purpose of coverage: a field gives its EXPR and then its
    // print-when, while a line or box gives only the print-when.
    const std::string object = objectKind(type);
    if (auto error =
            addMemoSnippet(report, record, "SUPEXPR", "print-when of " + object, true, code)) {
      return error;
    }
  }
  return std::nullopt;
}

}  // namespace kaltor
