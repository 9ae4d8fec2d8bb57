/*
 * Runs the file system class against real files and checks how system error codes turn into
 * `FsError` values. Each test that touches the disk starts with a `TempFolder`, so its relative
 * names land in an empty folder. That object is declared first and so destroyed last, after the
 * open files, which could otherwise block the removal. Where an error result is checked, its
 * variable starts at another value than the expected one, so a call that sets nothing fails the
 * test.
 */
#include "platform/win32_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32_errors.h"
#include "temp_folder.h"

namespace kaltor {
namespace {

using testing::TempFolder;

std::string readAll(SourceFile& file) {
  std::string bytes;
  char buffer[7];  // small, so that a file takes several reads
  for (;;) {
    const auto result = file.read(buffer, sizeof buffer);
    EXPECT_EQ(result.error, FsError::kNone);
    // No error and zero bytes mean the end of the file; a short read does not.
    if (result.bytes == 0) return bytes;
    bytes.append(buffer, result.bytes);
  }
}

TEST(Win32FileSystem, ReadsEveryByteUnchanged) {
  TempFolder folder;
  // Text mode would turn CR LF into LF and stop at 0x1A, so both are in the data. The literal is
  // split because the "af" of "after" would otherwise be taken as more hex digits of the escape.
  std::string bytes =
      "DO MENU\r\nA\nB\r\r\n\x1a"
      "after ctrl-z";
  // Added apart, as building a string from a literal stops at the first NUL. With bytes 0x80 to
  // 0xFF the file has 28 + 1 + 128 = 157 bytes, so `readAll` needs at least 23 reads of 7 before
  // the empty one.
  bytes.push_back('\0');
  for (int b = 0x80; b < 0x100; ++b) bytes.push_back(static_cast<char>(b));
  TempFolder::write("MAIN.PRG", bytes);
  Win32FileSystem fs;
  FsError error = FsError::kOther;
  auto file = fs.openForReading("MAIN.PRG", &error);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(error, FsError::kNone);
  EXPECT_EQ(readAll(*file), bytes);
  EXPECT_EQ(file->close(), FsError::kNone);
}

TEST(Win32FileSystem, OnlyRegularFilesOpen) {
  TempFolder folder;
  CreateDirectoryW(L"SUB.PRG", nullptr);
  TempFolder::write("SUB.PRG\\INNER.PRG", "x");
  Win32FileSystem fs;
  // The last path is given its length, 17 characters plus NUL and X, so the NUL stays inside. Cut
  // off at the NUL it would name INNER.PRG, which exists, and the open would wrongly succeed.
  const std::string refused[] = {"MISSING.PRG",
                                 "SUB.PRG",
                                 "NO\\SUCH\\PATH.PRG",
                                 "NUL",
                                 "CON",
                                 "COM1",
                                 "SUB.PRG\\CON",
                                 "\\\\.\\pipe\\none",
                                 "",
                                 std::string("SUB.PRG\\INNER.PRG\0X", 19)};
  for (const std::string& path : refused) {
    FsError error = FsError::kNone;
    EXPECT_EQ(fs.openForReading(path, &error), nullptr) << path;
    EXPECT_EQ(error, FsError::kNotFound) << path;
    // A probe finds what an open finds, and never opens a device.
    EXPECT_EQ(fs.probe(path), FsError::kNotFound) << path;
  }
  FsError error = FsError::kOther;
  // Letter case and the direction of the slash make no difference: both spellings reach the file
  // written above.
  EXPECT_NE(fs.openForReading("sub.prg\\inner.prg", &error), nullptr);
  EXPECT_NE(fs.openForReading("SUB.PRG/INNER.PRG", &error), nullptr);
  EXPECT_EQ(fs.probe("sub.prg\\inner.prg"), FsError::kNone);
  EXPECT_EQ(fs.probe("SUB.PRG/INNER.PRG"), FsError::kNone);
}

TEST(Win32FileSystem, ReportReplacesTheOldOneAndHoldsExactlyItsRecords) {
  TempFolder folder;
  TempFolder::write("KALTOR.TXT", std::string(1000, 'o'));
  Win32FileSystem fs;
  FsError error = FsError::kOther;
  auto report = fs.createReport("KALTOR.TXT", &error);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(error, FsError::kNone);
  std::string records(2 * kRecordSize, '\0');
  // Six characters replace six, so the size stays at two records and the rest stays NUL. A text
  // mode write would put a CR before the lone LF and the comparison at the end would fail.
  records.replace(0, 6, "A\r\nB\x1a\n");
  EXPECT_EQ(report->writeRecords(records.data(), kRecordSize), FsError::kNone);
  EXPECT_EQ(report->writeRecords(records.data() + kRecordSize, kRecordSize), FsError::kNone);
  EXPECT_EQ(report->close(), FsError::kNone);
  EXPECT_EQ(TempFolder::read("KALTOR.TXT"), records);
}

// The -o file: the old one stays whole until the new one is closed, and a file given up
// leaves it as it was, with nothing beside it.
TEST(Win32FileSystem, OutputReplacesTheOldFileOnlyOnceClosed) {
  TempFolder folder;
  Win32FileSystem fs;
  const std::string records(kRecordSize, 'n');
  // The discarded output comes first, then the closed one; each pass writes "old" again, so
  // neither depends on the other.
  for (const bool keep : {false, true}) {
    TempFolder::write("K.TXT", "old");
    FsError error = FsError::kOther;
    auto output = fs.createOutput("K.TXT", &error);
    ASSERT_NE(output, nullptr);
    ASSERT_EQ(error, FsError::kNone);
    ASSERT_EQ(output->writeRecords(records.data(), records.size()), FsError::kNone);
    // Read while the output is still open: the new records must not show under the final name yet.
    EXPECT_EQ(TempFolder::read("K.TXT"), "old");
    if (keep) {
      EXPECT_EQ(output->close(), FsError::kNone);
    } else {
      output->discard();
    }
    // Destroying the object before looking means that whatever its destructor does to the files is
    // checked too.
    output.reset();
    EXPECT_EQ(TempFolder::read("K.TXT"), keep ? records : "old") << keep;
    WIN32_FIND_DATAW found;
    // The search is expected to fail: a match would be a leftover whose name starts with
    // ".K.TXT.".
    const HANDLE search = FindFirstFileW(L".K.TXT.*", &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "a new file was left beside the old one";
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
  }
}

TEST(Win32FileSystem, ReportThatCanNotBeReplacedIsAFailure) {
  TempFolder folder;
  // A folder holding the report's name can't be overwritten by a file, which forces the failure.
  CreateDirectoryW(L"KALTOR.TXT", nullptr);
  Win32FileSystem fs;
  FsError error = FsError::kNone;
  EXPECT_EQ(fs.createReport("KALTOR.TXT", &error), nullptr);
  // Access denied, which the dialogue shows as "Too many files" (the failure table).
  EXPECT_EQ(error, FsError::kPermission);
}

// Needs no files, only the table: several codes may share one kind, and a sharing violation comes
// out as `kOther`.
TEST(Win32Errors, SystemErrorsMapOntoTheMessagesKinds) {
  struct Case {
    DWORD code;
    FsError error;
  };
  const Case cases[] = {
      {ERROR_SUCCESS, FsError::kNone},
      {ERROR_FILE_NOT_FOUND, FsError::kNotFound},
      {ERROR_PATH_NOT_FOUND, FsError::kNotFound},
      {ERROR_INVALID_NAME, FsError::kNotFound},
      {ERROR_INVALID_DRIVE, FsError::kNotFound},
      {ERROR_NOT_READY, FsError::kNotReady},
      {ERROR_NO_MEDIA_IN_DRIVE, FsError::kNotReady},
      {ERROR_WRITE_PROTECT, FsError::kWriteProtected},
      {ERROR_DISK_FULL, FsError::kDiskFull},
      {ERROR_HANDLE_DISK_FULL, FsError::kDiskFull},
      {1295, FsError::kDiskFull},  // disk quota exceeded
      {ERROR_CRC, FsError::kMedia},
      {ERROR_SECTOR_NOT_FOUND, FsError::kMedia},
      {ERROR_GEN_FAILURE, FsError::kMedia},
      {ERROR_ACCESS_DENIED, FsError::kPermission},
      {ERROR_TOO_MANY_OPEN_FILES, FsError::kTooManyFiles},
      {ERROR_BROKEN_PIPE, FsError::kBrokenPipe},
      {ERROR_SHARING_VIOLATION, FsError::kOther},
  };
  for (const Case& c : cases) EXPECT_EQ(fsErrorFromWin32(c.code), c.error) << c.code;
}

TEST(Win32FileSystem, ListsAFolderWithEachFileItsOwnIdentity) {
  TempFolder folder;
  CreateDirectoryW(L"SUB.PRG", nullptr);
  TempFolder::write("SUB.PRG\\INNER.PRG", "x");
  TempFolder::write("MAIN.PRG", "a");
  TempFolder::write("Old.Frm", "b");
  Win32FileSystem fs;
  std::vector<FolderEntry> entries;
  // The empty path lists the current folder, here the temporary one.
  ASSERT_TRUE(fs.listFolder("", &entries));
  // Sorted so that the checks don't depend on the order of the listing. The first letters M, O and
  // S decide it.
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "MAIN.PRG");
  EXPECT_EQ(entries[1].name, "Old.Frm");
  EXPECT_EQ(entries[2].name, "SUB.PRG");
  EXPECT_TRUE(entries[0].regularFile);
  EXPECT_TRUE(entries[1].regularFile);
  EXPECT_FALSE(entries[2].regularFile);  // a folder named like a program is no file
  EXPECT_NE(entries[0].file, entries[1].file);
  // `entries` still holds three items from the first call, so a size of 1 shows that the list is
  // replaced, not added to.
  ASSERT_TRUE(fs.listFolder("SUB.PRG", &entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "INNER.PRG");
  // A regular file and a missing name both make the listing return false.
  EXPECT_FALSE(fs.listFolder("MAIN.PRG", &entries));
  EXPECT_FALSE(fs.listFolder("NO-SUCH-FOLDER", &entries));
}

}  // namespace
}  // namespace kaltor
