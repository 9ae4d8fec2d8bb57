/*
 * Chooses which records of a FoxPro table are read for code and gathers their texts into one
 * TableCode. Callers pass indexes such as recordsOfOnePlatform returns, and must add snippets in
 * program order, because a new snippet's first line is worked out from the last one added. One set
 * of non-code bytes decides both whether a text is dropped and where a name is trimmed.
 */
#include "tables/snippet_list.h"

#include <string>

#include "tables/table_bytes.h"

namespace kaltor {

std::vector<std::size_t> recordsOfOnePlatform(const Table& table) {
  const std::size_t count = table.recordOffsets.size();
  std::vector<std::size_t> records;
  if (findField(table, "PLATFORM") == nullptr) {
    for (std::size_t i = 0; i < count; ++i) records.push_back(i);
    return records;
  }
  std::string chosen;
  // Every record is searched for one name before the next is tried, so a WINDOWS record wins even
  // when a DOS record stands before it.
  for (const char* preferred : {"WINDOWS", "DOS"}) {
    for (std::size_t i = 0; i < count && chosen.empty(); ++i) {
      if (sameLetters(fieldText(table, i, "PLATFORM"), preferred)) chosen = preferred;
    }
  }
  for (std::size_t i = 0; i < count && chosen.empty(); ++i) {
    const std::string platform = fieldText(table, i, "PLATFORM");
    if (!platform.empty() && !sameLetters(platform, "COMMENT")) chosen = platform;
  }
  // When PLATFORM is blank or COMMENT throughout, nothing was chosen and the result is empty.
  for (std::size_t i = 0; i < count; ++i) {
    if (!chosen.empty() && sameLetters(fieldText(table, i, "PLATFORM"), chosen)) {
      records.push_back(i);
    }
  }
  return records;
}

std::uint32_t lineCount(std::string_view text) {
  std::uint32_t lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || text[i] == '\r') {
      ++lines;
      // CR LF is one line end: in "a\r\nb" the CR counts, the LF is skipped, and the open last
      // line makes 2.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  // An empty text is treated as already ended, so it has 0 lines.
  const char last = text.empty() ? '\n' : text.back();
  return lines + (last == '\n' || last == '\r' ? 0 : 1);
}

namespace {

// What is no code: blanks, tabs, line ends, NULs and Ctrl-Z.
constexpr std::string_view kNoCode(" \t\r\n\0\x1a", 6);

}  // namespace

void addSnippet(const Table& table, std::size_t record, std::string_view what,
                std::string_view text, bool expression, TableCode* code, SnippetPart part) {
  // Returning here also keeps a blank text from using up line numbers.
  if (text.find_first_not_of(kNoCode) == std::string_view::npos) return;
  CodeSnippet snippet;
  snippet.text = std::string(text);
  snippet.place = code->source + ":record " + std::to_string(table.recordNumbers[record]) + " (" +
                  std::string(what) + ")";
  if (!code->snippets.empty()) {
    const CodeSnippet& before = code->snippets.back();
    snippet.firstLine = before.firstLine + lineCount(before.text);
  }
  snippet.expression = expression;
  snippet.part = part;
  code->snippets.push_back(std::move(snippet));
}

std::optional<TableError> addMemoSnippet(const TableWithMemo& table, std::size_t record,
                                         std::string_view field, std::string_view what,
                                         bool expression, TableCode* code, SnippetPart part) {
  std::string_view text;
  // A field the table lacks gives an empty text and no error, so addSnippet then drops it.
  if (std::optional<TableError> error = memoText(table, record, field, &text)) return error;
  addSnippet(table.table, record, what, text, expression, code, part);
  return std::nullopt;
}

std::optional<TableError> nameText(const TableWithMemo& table, std::size_t record,
                                   std::string_view field, std::string* name) {
  const TableField* found = findField(table.table, field);
  name->clear();
  if (found == nullptr) return std::nullopt;
  std::string_view text;
  if (isMemoField(*found)) {
    if (std::optional<TableError> error = memoText(table, record, field, &text)) return error;
    // Cuts a memo at its first NUL; with none, find gives npos and the whole text stays.
    text = text.substr(0, text.find('\0'));
  } else {
    text = fieldBytes(table.table, record, *found);
  }
  const std::size_t first = text.find_first_not_of(kNoCode);
  if (first == std::string_view::npos) return std::nullopt;
  *name = std::string(text.substr(first, text.find_last_not_of(kNoCode) - first + 1));
  return std::nullopt;
}

}  // namespace kaltor
