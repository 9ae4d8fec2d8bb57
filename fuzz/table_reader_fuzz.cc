// The table readers over any bytes: a table and its memo file, read through the file system in
// reads of sizes the input chooses. Every input gives the code of each kind of table or an
// error naming a file, never a read past the bytes (the sanitizers watch that), and the same
// answer whatever the read sizes.
//
// Input: 2 bytes of seed, 2 bytes (little-endian) of the table's length, the table's bytes,
// then the memo file's bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "memory_file_system.h"
#include "tables/read_table_code.h"
#include "tables/snippet_list.h"

namespace {

struct Answers {
  std::optional<kaltor::TableError> screenError, menuError, reportError, projectError;
  kaltor::TableCode screen, menu, report;
  kaltor::ProjectContents project;
};

void checkCode(const kaltor::TableCode& code, const std::optional<kaltor::TableError>& error) {
  if (error) {
    CHECK(code.snippets.empty());
    CHECK(error->message.starts_with("T.SCX: ") || error->message.starts_with("T.SCT: "));
    return;
  }
  std::uint32_t line = 1;
  for (const kaltor::CodeSnippet& snippet : code.snippets) {
    CHECK(snippet.firstLine == line);
    CHECK(!snippet.text.empty());
    CHECK(snippet.place.starts_with("T.SCX:record "));
    line += kaltor::lineCount(snippet.text);
  }
}

Answers readAll(std::string_view table, std::string_view memo, std::size_t chunk) {
  kaltor::testing::MemoryFileSystem files;
  files.addFile("T.SCX", std::string(table));
  if (!memo.empty()) files.addFile("T.SCT", std::string(memo));
  files.setReadChunk(chunk);
  Answers answers;
  answers.screenError = kaltor::readScreenCode(files, "T.SCX", &answers.screen);
  answers.menuError = kaltor::readMenuCode(files, "T.SCX", &answers.menu);
  answers.reportError = kaltor::readReportCode(files, "T.SCX", &answers.report);
  answers.projectError = kaltor::readProject(files, "T.SCX", &answers.project);
  CHECK(files.openHandles() == 0);
  checkCode(answers.screen, answers.screenError);
  checkCode(answers.menu, answers.menuError);
  checkCode(answers.report, answers.reportError);
  for (const kaltor::ProjectScreenSet& set : answers.project.screenSets) {
    CHECK(!set.screens.empty());
  }
  return answers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::size_t seed = data[0] | static_cast<std::size_t>(data[1]) << 8;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 4, size - 4);
  const std::size_t tableLength =
      std::min<std::size_t>(data[2] | static_cast<std::size_t>(data[3]) << 8, rest.size());
  const std::string_view table = rest.substr(0, tableLength);
  const std::string_view memo = rest.substr(tableLength);

  const Answers small = readAll(table, memo, 1 + seed % 700);
  const Answers whole = readAll(table, memo, 1 << 20);
  CHECK(small.screenError == whole.screenError && small.screen == whole.screen);
  CHECK(small.menuError == whole.menuError && small.menu == whole.menu);
  CHECK(small.reportError == whole.reportError && small.report == whole.report);
  CHECK(small.projectError == whole.projectError && small.project == whole.project);
  return 0;
}
