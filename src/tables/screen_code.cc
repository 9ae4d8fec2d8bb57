/*
 * Extracts the code of a screen table and joins the code of several screens into one program.
 * screenCode splits the records into headers and objects, then emits setup code, the objects'
 * clauses, the screen-wide clauses and cleanup code in that order. screenSetCode takes such
 * results, regroups their snippets by part across all screens and numbers their lines as one
 * continuous text.
 */
#include "tables/screen_code.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tables/snippet_list.h"

namespace kaltor {
namespace {

constexpr long kHeaderObject = 1;
constexpr long kProcedureClause = 1;

// A clause of a screen's record: the memo that holds it, the field that says whether it is
// an expression or a procedure, and how a place names it.
struct Clause {
  std::string_view field;
  std::string_view typeField;
  std::string_view named;
};

// Clauses are read for each object in the order listed here, so changing the order changes the
// order of the snippets.
constexpr Clause kObjectClauses[] = {
    {"VALID", "VALIDTYPE", "VALID"},
    {"WHEN", "WHENTYPE", "WHEN"},
    {"MESSAGE", "MESSTYPE", "MESSAGE"},
    {"ERROR", "ERRORTYPE", "ERROR"},
};

// These come from the header record. VALID and WHEN use the same fields as an object's clauses but
// belong to the READ, hence the different labels.
constexpr Clause kScreenClauses[] = {
    {"ACTIVATE", "ACTIVTYPE", "ACTIVATE of the screen"},
    {"DEACTIVATE", "DEACTTYPE", "DEACTIVATE of the screen"},
    {"SHOW", "SHOWTYPE", "SHOW of the screen"},
    {"VALID", "VALIDTYPE", "READ VALID"},
    {"WHEN", "WHENTYPE", "READ WHEN"},
};

// How a place names an object, by its OBJTYPE.
std::string_view objectKind(long objectType) {
  switch (objectType) {
    case 11:
      return "list";
    case 12:
      return "push button";
    case 13:
      return "radio button";
    case 14:
      return "check box";
    case 15:
      return "field";
    case 16:
      return "popup";
    case 20:
      return "invisible button";
    case 22:
      return "spinner";
    default:
      return "object";
  }
}

std::optional<TableError> addClause(const TableWithMemo& screen, std::size_t record,
                                    const Clause& clause, const std::string& what,
                                    TableCode* code) {
  // Only a type value of 1 marks a procedure; any other number makes the clause an expression.
  const bool expression = fieldNumber(screen.table, record, clause.typeField) != kProcedureClause;
  return addMemoSnippet(screen, record, clause.field, what, expression, code);
}

}  // namespace

std::optional<TableError> screenCode(const TableWithMemo& screen, TableCode* code) {
  code->snippets.clear();
  const Table& table = screen.table;
  // Splitting once lets the header be visited three times, before and after the objects, while
  // both lists keep the order of recordsOfOnePlatform.
  std::vector<std::size_t> headers;
  std::vector<std::size_t> objects;
  for (const std::size_t record : recordsOfOnePlatform(table)) {
    (fieldNumber(table, record, "OBJTYPE") == kHeaderObject ? headers : objects).push_back(record);
  }
  for (const std::size_t record : headers) {
    if (auto error = addMemoSnippet(screen, record, "SETUPCODE", "setup code", false, code,
                                    SnippetPart::kSetup)) {
      return error;
    }
  }
  for (const std::size_t record : objects) {
    std::string name;
    if (auto error = nameText(screen, record, "NAME", &name)) return error;
    std::string object(objectKind(fieldNumber(table, record, "OBJTYPE")));
    if (!name.empty()) object += " " + name;
    for (const Clause& clause : kObjectClauses) {
      const std::string what = std::string(clause.named) + " of " + object;
      if (auto error = addClause(screen, record, clause, what, code)) return error;
    }
  }
  for (const std::size_t record : headers) {
    for (const Clause& clause : kScreenClauses) {
      if (auto error = addClause(screen, record, clause, std::string(clause.named), code)) {
        return error;
      }
    }
  }
  // Cleanup code comes from PROCCODE and goes last, after the screen-wide clauses of the same
  // header.
  for (const std::size_t record : headers) {
    if (auto error = addMemoSnippet(screen, record, "PROCCODE", "cleanup code", false, code,
                                    SnippetPart::kCleanup)) {
      return error;
    }
  }
  return std::nullopt;
}

// Joins screens part by part instead of one after another: if A and B each have setup and cleanup
// code, the result is A's setup, B's setup, A's cleanup, B's cleanup. The sources become one list,
// such as "A.SCX, B.SCX". `screens` is taken by value because its snippets are moved out.
TableCode screenSetCode(std::vector<TableCode> screens) {
  TableCode joined;
  for (const TableCode& screen : screens) {
    if (!joined.source.empty()) joined.source += ", ";
    joined.source += screen.source;
  }
  // Indexed by the numeric value of SnippetPart, so those values must stay within 0 to 2, and
  // their order is the order of the output. The pointers lead into `screens`, which must not grow
  // or shrink until the snippets have been moved.
  std::vector<CodeSnippet*> parts[3];
  for (TableCode& screen : screens) {
    for (CodeSnippet& snippet : screen.snippets)
      parts[static_cast<int>(snippet.part)].push_back(&snippet);
  }
  std::uint32_t nextLine = 1;
  for (const std::vector<CodeSnippet*>& part : parts) {
    for (CodeSnippet* snippet : part) {
      // Lines count from 1 through the whole set: snippets of 3, 2 and 4 lines start at 1, 4 and
      // 6. The text is measured before the move below, which may leave it empty.
      snippet->firstLine = nextLine;
      nextLine += lineCount(snippet->text);
      joined.snippets.push_back(std::move(*snippet));
    }
  }
  return joined;
}

}  // namespace kaltor
