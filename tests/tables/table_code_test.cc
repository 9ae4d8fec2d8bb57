/*
 * Runs the table readers on known bytes and compares the snippets, project contents or error they
 * give, messages word for word. Input comes from two sources: fixture tables loaded into a
 * MemoryFileSystem, and small tables and memo files that tableBytes and foxMemo build in memory. A
 * good read gives snippets numbered on, so that a snippet's first line is the one before's plus
 * that one's line count. Tests of broken input also check that no code is left behind or that no
 * handle stays open.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "memory_file_system.h"
#include "table_fixtures.h"
#include "tables/dbf_table.h"
#include "tables/memo_file.h"
#include "tables/read_table_code.h"
#include "tables/screen_code.h"
#include "tables/snippet_list.h"
#include "tables/table_values.h"

namespace kaltor {
namespace {

using testing::MemoryFileSystem;

// A file system holding every fixture table under its path in tests/tables/fixtures.
MemoryFileSystem fixtureFiles() {
  // Built anew on each call, so a fault injected or a handle left open in one test can't reach
  // another.
  MemoryFileSystem files;
  for (const auto& [name, bytes] : testing::tableFixtures()) files.addFile(name, bytes);
  return files;
}

std::string crlf(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

// Names no SnippetPart, so the type's default stands for code that is neither setup nor cleanup.
CodeSnippet statements(std::string text, std::string place, std::uint32_t line) {
  return {std::move(text), std::move(place), line, false};
}

CodeSnippet setup(std::string text, std::string place, std::uint32_t line) {
  return {std::move(text), std::move(place), line, false, SnippetPart::kSetup};
}

CodeSnippet cleanup(std::string text, std::string place, std::uint32_t line) {
  return {std::move(text), std::move(place), line, false, SnippetPart::kCleanup};
}

// The flag `true` marks text that is one expression to evaluate, such as `vldcode()`, and not
// statements such as `DO whencode`. The same clause can come either way, so the expected lists
// choose the helper snippet by snippet.
CodeSnippet expression(std::string text, std::string place, std::uint32_t line) {
  return {std::move(text), std::move(place), line, true};
}

TableCode readScreen(const std::string& path) {
  MemoryFileSystem files = fixtureFiles();
  TableCode code;
  const std::optional<TableError> error = readScreenCode(files, path, &code);
  // The message is streamed only when the expectation fails, which is when `error` has a value; on
  // success the empty optional is not dereferenced.
  EXPECT_FALSE(error) << error->message;
  EXPECT_EQ(files.openHandles(), 0);
  return code;
}

// The screen is kept for DOS (first) and WINDOWS: the WINDOWS records are read, the deleted
// object is not, and the snippets come in the generated program's order, numbered on.
TEST(ScreenCode, ReadsOnePlatformInTheGeneratedProgramsOrder) {
  const TableCode code = readScreen("CUSTEDIT.SCX");
  const std::vector<CodeSnippet> expected = {
      setup(crlf({"#REGION 0", "SET PROCEDURE TO utils", "DO opendb"}),
            "CUSTEDIT.SCX:record 2 (setup code)", 1),
      expression("vldcode()", "CUSTEDIT.SCX:record 3 (VALID of field m.code)", 4),
      statements(crlf({"DO whencode"}), "CUSTEDIT.SCX:record 3 (WHEN of field m.code)", 5),
      expression("msgtext(1)", "CUSTEDIT.SCX:record 3 (MESSAGE of field m.code)", 6),
      expression("'Bad code'", "CUSTEDIT.SCX:record 3 (ERROR of field m.code)", 7),
      statements(crlf({"DO CASE", "CASE m.choice = 1", "  DO saverec", "CASE m.choice = 2",
                       "  DO invoice.spr", "ENDCASE"}),
                 "CUSTEDIT.SCX:record 5 (VALID of push button m.choice)", 8),
      statements(crlf({"DO showtop"}), "CUSTEDIT.SCX:record 2 (ACTIVATE of the screen)", 14),
      expression("showbal()", "CUSTEDIT.SCX:record 2 (SHOW of the screen)", 15),
      expression("readok()", "CUSTEDIT.SCX:record 2 (READ VALID)", 16),
      statements(crlf({"DO checkuser"}), "CUSTEDIT.SCX:record 2 (READ WHEN)", 17),
      cleanup(crlf({"DO closedb", "", "PROCEDURE vldcode", "IF !SEEK(m.code)", "  DO lookup",
                    "ENDIF", "RETURN .T.", "", "FUNCTION whencode", "RETURN canedit()"}),
              "CUSTEDIT.SCX:record 2 (cleanup code)", 18),
  };
  EXPECT_EQ(code.source, "CUSTEDIT.SCX");
  EXPECT_EQ(code.snippets, expected);
}

// A set of two: one written by python3-dbf for DOS only, one as FoxPro 2.x lays a screen out
// (memo blocks of 64 bytes, a setup memo over several blocks); a screen that is not there is
// an error and leaves the others whole.
TEST(ScreenCode, ReadsEachScreenOfASet) {
  MemoryFileSystem files = fixtureFiles();
  std::vector<TableCode> screens;
  std::vector<TableError> errors;
  // The missing screen stands in the middle, so the test also shows that reading goes on after an
  // error. Screens and errors go to separate lists, which puts orditems.scx at index 1 of
  // `screens`, not 2.
  readScreenSetCode(files, {"orders.scx", "gone.scx", "orditems.scx"}, &screens, &errors);
  ASSERT_EQ(screens.size(), 2u);
  const std::vector<CodeSnippet> orders = {
      setup(crlf({"DO ordsetup"}), "orders.scx:record 1 (setup code)", 1),
      expression("ordvalid()", "orders.scx:record 2 (VALID of field m.orderno)", 2),
      cleanup(crlf({"PROCEDURE ordvalid", "RETURN chkorder()"}),
              "orders.scx:record 1 (cleanup code)", 3),
  };
  EXPECT_EQ(screens[0].snippets, orders);
  std::string longSetup;
  for (int i = 1; i <= 5; ++i) {
    longSetup += "* line " + std::to_string(i) + " of a setup longer than one block\r\n";
  }
  longSetup += "DO itemsetup\r\n";
  // Numbering starts again at 1 for the second screen; it runs on across screens only after
  // screenSetCode has joined them.
  const std::vector<CodeSnippet> items = {
      setup(longSetup, "orditems.scx:record 1 (setup code)", 1),
      statements(crlf({"DO itemvalid"}), "orditems.scx:record 2 (VALID of list m.item)", 7),
      expression("itemwhen()", "orditems.scx:record 2 (WHEN of list m.item)", 8),
      cleanup(crlf({"DO itemclean"}), "orditems.scx:record 1 (cleanup code)", 9),
  };
  EXPECT_EQ(screens[1].snippets, items);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "gone.scx: no such file");
  EXPECT_EQ(errors[0].fsError, FsError::kNotFound);
}

// The set's program holds the screens one after the other: the second's lines go on from the
// first's last (orders.scx's cleanup is its lines 3 and 4), each snippet keeps its place.
TEST(ScreenCode, ASetHoldsEverySetupThenEveryClauseThenEveryCleanup) {
  MemoryFileSystem files = fixtureFiles();
  std::vector<TableCode> screens;
  std::vector<TableError> errors;
  readScreenSetCode(files, {"orders.scx", "orditems.scx"}, &screens, &errors);
  ASSERT_EQ(screens.size(), 2u);
  const TableCode set = screenSetCode(screens);
  EXPECT_EQ(set.source, "orders.scx, orditems.scx");
  std::vector<std::string> places;
  std::uint32_t line = 1;
  // Checks the numbering without fixed numbers: `line` is where the next snippet must start, moved
  // on by the line count of the text just seen. A gap or an overlap shows up at the first snippet
  // it touches, named by its place.
  for (const CodeSnippet& snippet : set.snippets) {
    places.push_back(snippet.place);
    EXPECT_EQ(snippet.firstLine, line) << snippet.place;
    line += lineCount(snippet.text);
  }
  const std::vector<std::string> expected = {
      "orders.scx:record 1 (setup code)",
      "orditems.scx:record 1 (setup code)",
      "orders.scx:record 2 (VALID of field m.orderno)",
      "orditems.scx:record 2 (VALID of list m.item)",
      "orditems.scx:record 2 (WHEN of list m.item)",
      "orders.scx:record 1 (cleanup code)",
      "orditems.scx:record 1 (cleanup code)",
  };
  EXPECT_EQ(places, expected);
  // A set without screens gives an empty program and must not fail.
  EXPECT_EQ(screenSetCode({}).snippets.size(), 0u);
}

TEST(MenuCode, ReadsSetupPadsBarsAndCleanup) {
  MemoryFileSystem files = fixtureFiles();
  TableCode code;
  ASSERT_FALSE(readMenuCode(files, "MAINMENU.MNX", &code));
  const std::vector<CodeSnippet> expected = {
      setup(crlf({"PUSH MENU _MSYSMENU"}), "MAINMENU.MNX:record 1 (setup code)", 1),
      statements("DO quitapp", "MAINMENU.MNX:record 4 (command of pad \\<Quit)", 2),
      statements(crlf({"DO filesdefault"}), "MAINMENU.MNX:record 5 (procedure of menu files)", 3),
      statements("DO custedit.spr", "MAINMENU.MNX:record 6 (command of bar \\<Customers)", 4),
      expression("!canedit()", "MAINMENU.MNX:record 6 (SKIP FOR of bar \\<Customers)", 5),
      statements(crlf({"REPORT FORM custlist", "DO logprint"}),
                 "MAINMENU.MNX:record 7 (procedure of bar \\<Report)", 6),
      cleanup(crlf({"DO mnuclean", "", "PROCEDURE mnuhelp", "DO helpscr.spr"}),
              "MAINMENU.MNX:record 1 (cleanup code)", 8),
  };
  EXPECT_EQ(code.snippets, expected);
}

TEST(ReportCode, ReadsTheExpressionsOfOnePlatform) {
  MemoryFileSystem files = fixtureFiles();
  TableCode code;
  ASSERT_FALSE(readReportCode(files, "custlist.frx", &code));
  // A record can give more than one snippet: record 4 has an expression and a print-when, record 5
  // a variable's value and its initial value. Each is one line long, so the line numbers simply
  // count the snippets.
  const std::vector<CodeSnippet> expected = {
      expression("custno", "custlist.frx:record 2 (expression of group)", 1),
      expression("fullname(first, last)", "custlist.frx:record 3 (expression of field)", 2),
      expression("balance", "custlist.frx:record 4 (expression of field)", 3),
      expression("showbal()", "custlist.frx:record 4 (print-when of field)", 4),
      expression("balance", "custlist.frx:record 5 (value of variable total)", 5),
      expression("startbal()", "custlist.frx:record 5 (initial value of variable total)", 6),
  };
  EXPECT_EQ(code.snippets, expected);

  // A label is laid out as a report is.
  ASSERT_FALSE(readReportCode(files, "custlbl.lbx", &code));
  EXPECT_EQ(code.snippets, (std::vector<CodeSnippet>{expression(
                               "lblname(name)", "custlbl.lbx:record 2 (expression of field)", 1)}));
}

TEST(ProjectContents, NamesTheFilesTheMainProgramAndTheScreenSets) {
  MemoryFileSystem files = fixtureFiles();
  ProjectContents project;
  ASSERT_FALSE(readProject(files, "app.pjx", &project));
  using T = ProjectFileType;
  // The stored letter's case matters: 'S' is a screen set and 's' a single screen, so custedit.scx
  // is listed twice with different types. The last flag is true for main.prg alone, in agreement
  // with `mainProgram`.
  const std::vector<ProjectFile> expected = {
      {"main.prg", 'P', T::kProgram, false, true},
      {"utils.prg", 'P', T::kProgram, false, false},
      {"old.prg", 'P', T::kProgram, true, false},
      {"custedit.scx", 'S', T::kScreenSet, false, false},
      {"custedit.scx", 's', T::kScreen, false, false},
      {"orders.scx", 'S', T::kScreenSet, false, false},
      {"orditems.scx", 's', T::kScreen, false, false},
      {"orders.scx", 's', T::kScreen, false, false},
      {"mainmenu.mnx", 'M', T::kMenu, false, false},
      {"custlist.frx", 'R', T::kReport, false, false},
  };
  EXPECT_EQ(project.files, expected);
  EXPECT_EQ(project.mainProgram, "main.prg");
  // orders.spr holds orders.scx before orditems.scx, although the file list has those two screens
  // the other way round. The order within a set is therefore not that of the file list.
  const std::vector<ProjectScreenSet> sets = {
      {"custedit.spr", {"custedit.scx"}},
      {"orders.spr", {"orders.scx", "orditems.scx"}},
  };
  EXPECT_EQ(project.screenSets, sets);
}

// Each broken fixture gives its error, word for word, and no code.
TEST(BrokenTables, GiveAnErrorNamingTheFile) {
  struct Case {
    const char* path;
    const char* message;
  };
  // The message names the file at fault, which need not be the path passed in: for PASTEND.SCX and
  // BLOCK0.MNX it is the memo file. In the last case the deletion flag is one byte of the 108, so
  // the fields take 107.
  const Case cases[] = {
      {"broken/TRUNCHDR.SCX",
       "broken/TRUNCHDR.SCX: truncated header: the file has 20 bytes, a table header takes 32"},
      {"broken/PASTEND.SCX",
       "broken/PASTEND.SCT: record 3, field VALID: memo block 99999 is past the end of the "
       "file (14728 bytes)"},
      {"broken/BLOCK0.MNX", "broken/BLOCK0.MNT: the header gives a block size of 0"},
      {"broken/hdrlies.frx",
       "broken/hdrlies.frx: the header says it takes 60000 bytes, the file has 2708"},
      {"broken/memocut.frx",
       "broken/memocut.frt: record 3, field EXPR: memo block 21 holds 1000000 bytes, past the "
       "end of the file (12680 bytes)"},
      {"broken/reccut.scx",
       "broken/reccut.scx: the header counts 2 records of 190 bytes, the file ends after 1"},
      {"broken/reclen.pjx",
       "broken/reclen.pjx: records of 109 bytes, but the fields with the deletion flag take "
       "108"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    MemoryFileSystem files = fixtureFiles();
    const std::string path = c.path;
    std::optional<TableError> error;
    TableCode code;
    ProjectContents project;
    // The path's ending picks the reader. A new case whose ending matches none of these lines
    // calls no reader, leaves `error` empty and fails at the assertion below.
    if (path.ends_with("SCX") || path.ends_with("scx")) error = readScreenCode(files, path, &code);
    if (path.ends_with("MNX")) error = readMenuCode(files, path, &code);
    if (path.ends_with("frx")) error = readReportCode(files, path, &code);
    if (path.ends_with("pjx")) error = readProject(files, path, &project);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, c.message);
    // The file system did its work here; the contents are at fault, so the error must carry no
    // file system code.
    EXPECT_EQ(error->fsError, FsError::kNone);
    EXPECT_TRUE(code.snippets.empty());
    EXPECT_TRUE(project.files.empty());
    EXPECT_EQ(files.openHandles(), 0);
  }
}

// A failed read is an error with the file system's error, and closes what it opened.
TEST(BrokenTables, AFailedReadIsAnErrorOfTheFileSystem) {
  for (const int read : {0, 1}) {  // of the table, of its memo file
    MemoryFileSystem files = fixtureFiles();
    files.setReadChunk(100000);
    files.inject({files.operationNumber(MemoryFileSystem::Op::kRead, 0), FsError::kMedia});
    TableCode code;
    TableWithMemo probe;
    ASSERT_FALSE(loadTable(files, "MAINMENU.MNX", &probe));
    // Looks up which operation of the good load was the wanted read: the first read belongs to the
    // table, the third (index 2) to the memo file.
    const int readOp = files.operationNumber(MemoryFileSystem::Op::kRead, read == 0 ? 0 : 2);
    // A second, fresh file system repeats the load with the fault at that number. The number fits
    // only if both runs do the same operations up to that read: keep the read chunk equal in both,
    // and readMenuCode starting as loadTable does.
    MemoryFileSystem failing = fixtureFiles();
    failing.setReadChunk(100000);
    failing.inject({readOp, FsError::kMedia});
    const std::optional<TableError> error = readMenuCode(failing, "MAINMENU.MNX", &code);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, std::string(read == 0 ? "MAINMENU.MNX" : "MAINMENU.MNT") +
                                  ": the file can't be read");
    EXPECT_EQ(error->fsError, FsError::kMedia);
    // When the memo's read fails, the table has already been read, so neither file may still be
    // open.
    EXPECT_EQ(failing.openHandles(), 0);
  }
}

TEST(MemoPath, TakesTheTablesNameWithItsMemoExtension) {
  struct Case {
    const char* table;
    std::uint8_t version;
    const char* memo;
  };
  // Screen, menu and report tables change the last letter of their extension to T, in the case the
  // table's name uses. For a .dbf the version decides: 0x83 gives dbt, 0xF5 gives fpt. A dot in a
  // folder's name is no extension, so "dir.x/notes" gets ".fpt" added at its end.
  const Case cases[] = {
      {"CUST.SCX", 0xF5, "CUST.SCT"},       {"menus/main.mnx", 0xF5, "menus/main.mnt"},
      {"a.b/REP.FRX", 0x30, "a.b/REP.FRT"}, {"notes.dbf", 0x83, "notes.dbt"},
      {"NOTES.DBF", 0xF5, "NOTES.FPT"},     {"dir.x/notes", 0xF5, "dir.x/notes.fpt"},
  };
  for (const Case& c : cases) EXPECT_EQ(memoPathOf(c.table, c.version), c.memo) << c.table;
}

// Tables made byte by byte, for what the fixtures don't show.
struct FieldSpec {
  // At most 11 characters, because tableBytes writes the type at offset 11 of the descriptor, over
  // whatever a longer name put there.
  const char* name;
  char type;
  std::uint8_t length;
};

// Lays out a header of 32 bytes, one descriptor of 32 bytes for each field, an end byte and then
// the records as given. Nothing is checked: a record must bring its own deletion flag, a blank or
// '*', and have the full record length, or the counts in the header won't match the bytes.
std::string tableBytes(std::uint8_t version, const std::vector<FieldSpec>& fields,
                       const std::vector<std::string>& records) {
  std::string header(32, '\0');
  // Starts at 1 for the deletion flag. One field of 4 bytes gives records of 5 bytes and a header
  // of 32 + 32 + 1 = 65.
  std::uint32_t recordLength = 1;
  for (const FieldSpec& field : fields) recordLength += field.length;
  const std::uint32_t headerLength = 32 + 32 * static_cast<std::uint32_t>(fields.size()) + 1;
  header[0] = static_cast<char>(version);
  // Writes only the low byte of the count, enough for up to 255 records.
  header[4] = static_cast<char>(records.size());
  // Table headers keep their numbers low byte first, unlike the memo file's below.
  header[8] = static_cast<char>(headerLength & 0xFF);
  header[9] = static_cast<char>(headerLength >> 8);
  header[10] = static_cast<char>(recordLength & 0xFF);
  header[11] = static_cast<char>(recordLength >> 8);
  for (const FieldSpec& field : fields) {
    std::string descriptor(32, '\0');
    descriptor.replace(0, std::string(field.name).size(), field.name);
    descriptor[11] = field.type;
    descriptor[16] = static_cast<char>(field.length);
    header += descriptor;
  }
  header += '\r';
  for (const std::string& record : records) header += record;
  return header;
}

// A FoxPro memo file of `blockSize` whose block 1 (at 512 for a block size of 512) holds a
// memo of type 1 claiming `length` bytes, followed by `data`.
std::string foxMemo(std::uint32_t blockSize, std::uint32_t length, const std::string& data) {
  std::string memo(512, '\0');
  // The block size is stored high byte first, so 512 becomes the bytes 2 and 0.
  memo[6] = static_cast<char>(blockSize >> 8);
  memo[7] = static_cast<char>(blockSize & 0xFF);
  // Eight bytes stand before a memo's data: the type and the length, both high byte first.
  // `length` is written as given, even if `data` is shorter, which lets a case claim more than the
  // file holds.
  const char block[8] = {0,
                         0,
                         0,
                         1,
                         static_cast<char>(length >> 24),
                         static_cast<char>(length >> 16),
                         static_cast<char>(length >> 8),
                         static_cast<char>(length)};
  return memo + std::string(block, 8) + data;
}

TEST(TableBytes, MemoPointersAndBlocks) {
  struct Case {
    const char* what;
    std::uint8_t version;
    FieldSpec field;
    std::string stored;               // the field's bytes in the one record
    std::optional<std::string> memo;  // the memo file's bytes, none for no memo file
    std::string text;                 // the memo's text, or
    std::string error;                // the error
  };
  // "after" is a literal of its own because `\x1a` followed by "a" would be read as one longer hex
  // escape. The file is 512 + 10 + 5 = 527 bytes, the size the error for block 2 reports.
  const std::string dbt = std::string(512, '\0') + "DO one\r\n\x1a\x1a" + "after";
  // A block starts at its number times the block size: block 3 of 64 bytes is at 192, inside the
  // header of 512. With "short" the file has 512 + 8 + 5 = 525 bytes. The file of 516 bytes has
  // block size 512 set by hand and only four of the block header's eight bytes. The binary pointer
  // is given with its length, since its zero bytes would otherwise end the string.
  const Case cases[] = {
      {"a FoxPro memo",
       0xF5,
       {"BODY", 'M', 10},
       "         1",
       foxMemo(512, 6, "DO one  "),
       "DO one",
       ""},
      {"blank: no memo", 0xF5, {"BODY", 'M', 10}, "          ", std::nullopt, "", ""},
      {"Visual FoxPro's binary pointer",
       0x30,
       {"BODY", 'M', 4},
       std::string("\1\0\0\0", 4),
       foxMemo(512, 2, "ok"),
       "ok",
       ""},
      {"a memo longer than the file",
       0xF5,
       {"BODY", 'M', 10},
       "         1",
       foxMemo(512, 1000, "short"),
       "",
       "t.fpt: record 1, field BODY: memo block 1 holds 1000 bytes, past the end of the file "
       "(525 bytes)"},
      {"a block inside the header",
       0xF5,
       {"BODY", 'M', 10},
       "         3",
       foxMemo(64, 1, "x"),
       "",
       "t.fpt: record 1, field BODY: memo block 3 is inside the header"},
      {"a block header cut short",
       0xF5,
       {"BODY", 'M', 10},
       "         1",
       std::string(516, '\0').replace(6, 1, 1, '\2'),
       "",
       "t.fpt: record 1, field BODY: memo block 1 is past the end of the file (516 bytes)"},
      {"a pointer that is no number",
       0xF5,
       {"BODY", 'M', 10},
       "       1x2",
       foxMemo(512, 1, "x"),
       "",
       "t.dbf: record 1, field BODY: the memo pointer \"1x2\" is no number"},
      {"no memo file",
       0xF5,
       {"BODY", 'M', 10},
       "         1",
       std::nullopt,
       "",
       "t.dbf: record 1, field BODY: points to a memo, but the table has no memo file"},
      {"a dBase III memo ends at 0x1A",
       0x83,
       {"BODY", 'M', 10},
       "         1",
       dbt,
       "DO one\r\n",
       ""},
      {"a dBase III memo past the end",
       0x83,
       {"BODY", 'M', 10},
       "         2",
       dbt,
       "",
       "t.fpt: record 1, field BODY: memo block 2 is past the end of the file (527 bytes)"},
      {"a dBase binary memo (B of 10)",
       0xF5,
       {"PIC", 'B', 10},
       "         1",
       foxMemo(512, 3, "bin"),
       "bin",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableWithMemo table;
    // The blank in front is the deletion flag of a record that is kept; a '*' there would leave
    // the table without records.
    const std::string bytes = tableBytes(c.version, {c.field}, {" " + c.stored});
    ASSERT_FALSE(parseTable(bytes, "t.dbf", &table.table));
    // Without a memo file `table.memo` stays unset: fine for a blank pointer, an error for one
    // that names a block.
    if (c.memo) {
      MemoFile memo;
      // The name "t.fpt" is passed for both memo formats and serves only in messages, so the 0x83
      // cases report it too.
      ASSERT_FALSE(parseMemoFile(*c.memo, "t.fpt", memoFormatOf(c.version), &memo));
      table.memo = memo;
    }
    std::string_view text;
    // Index 0 is the first record kept; messages use the number in the file, hence "record 1".
    const std::optional<TableError> error = memoText(table, 0, c.field.name, &text);
    EXPECT_EQ(error ? error->message : "", c.error);
    EXPECT_EQ(text, c.text);
  }
}

TEST(TableBytes, HeadersThatDontHoldTogether) {
  const std::string good = tableBytes(0xF5, {{"NAME", 'C', 4}}, {" abcd", "*gone", " efgh"});
  Table table;
  ASSERT_FALSE(parseTable(good, "t.dbf", &table));
  // The second record is flagged '*' and skipped, but the others keep their numbers in the file.
  // Index 1 below is thus record 3, "efgh", and the field NAME is found under its name in lower
  // case.
  EXPECT_EQ(table.recordNumbers, (std::vector<std::uint32_t>{1, 3}));
  EXPECT_EQ(fieldText(table, 1, "name"), "efgh");

  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  };
  std::string unended = good;
  unended[64] = ' ';  // the descriptors' end, inside a header of 65 bytes
  unended[8] = 64;
  std::string pastHeader = good;
  pastHeader[8] = 40;  // a descriptor running past a header of 40 bytes
  // A file of 33 bytes with no fields: the header length is 33, the record length 1 for the
  // deletion flag alone, and the count promises two records that don't follow.
  std::string none = std::string(32, '\0') + "\r";
  none[8] = 33;
  none[10] = 1;
  none[4] = 2;
  const Case cases[] = {
      {"descriptors without their end", unended,
       "t.dbf: the field descriptors are not ended within the header's 64 bytes"},
      {"a descriptor past the header", pastHeader,
       "t.dbf: the field descriptors run past the header's 40 bytes"},
      {"records missing", none,
       "t.dbf: the header counts 2 records of 1 bytes, the file ends after 0"},
      {"empty", "", "t.dbf: truncated header: the file has 0 bytes, a table header takes 32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<TableError> error = parseTable(c.bytes, "t.dbf", &table);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, c.error);
  }
  MemoFile memo;
  // These zero bytes also give a block size of 0, so the expected message requires the length to
  // be checked before the block size.
  const std::optional<TableError> error =
      parseMemoFile(std::string(100, '\0'), "t.fpt", MemoFormat::kFoxPro, &memo);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message,
            "t.fpt: truncated header: the file has 100 bytes, a memo header takes 512");
}

}  // namespace
}  // namespace kaltor
