#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "names/dos_name_lookup.h"
#include "platform/posix_directory_reader.h"
#include "platform/posix_file_system.h"
#include "temp_folder.h"

namespace kaltor {
namespace {

// Reads folders from disk and counts how often each one was read.
class CountingReader : public DirectoryReader {
 public:
  explicit CountingReader(std::map<std::string, int>& reads) : reads_(reads) {}
  bool list(const std::string& path, std::vector<std::string>* names) override {
    ++reads_[path];
    return disk_.list(path, names);
  }

 private:
  PosixDirectoryReader disk_;
  std::map<std::string, int>& reads_;
};

// What the file opened for `path` holds; none when it does not open.
std::optional<std::string> contentOf(FileSystem& fs, const std::string& path) {
  FsError error = FsError::kNone;
  auto file = fs.openForReading(path, &error);
  if (!file) {
    EXPECT_EQ(error, FsError::kNotFound) << path;
    return std::nullopt;
  }
  EXPECT_EQ(error, FsError::kNone) << path;
  std::string content;
  char buffer[64];
  for (;;) {
    const auto result = file->read(buffer, sizeof buffer);
    EXPECT_EQ(result.error, FsError::kNone) << path;
    if (result.bytes == 0) break;
    content.append(buffer, result.bytes);
  }
  EXPECT_EQ(file->close(), FsError::kNone) << path;
  return content;
}

class DosNamesTest : public ::testing::Test {
 protected:
  DosNamesTest() {
    folder_.addFile("menu.prg", "menu");
    folder_.addFile("Lib.Prg", "Lib");
    folder_.addFile("sub/Util.prg", "Util");
    folder_.addFile("Twin.prg", "Twin");
    folder_.addFile("twin.prg", "twin");
    folder_.addFile("Pair/one.prg", "Pair");
    folder_.addFile("PAIR/One.prg", "PAIR");
    folder_.addFolder("report.prg");
    folder_.addFolder("STOCK.FRM");
    folder_.addFile("A\\B.PRG", "backslash in the name");
    folder_.addFile("a/b.prg", "a/b");
    folder_.addFile("C:MAIN.PRG", "colon in the name");
    folder_.addFile("caf\xe9.prg", "latin-1");
    // Every spelling of one name but for case, beside names around it: more names than a sort
    // keeps in order by accident, so only a stable one leaves them in byte order.
    for (int variant = 0; variant < 64; ++variant) {
      std::string name = "abcdef";
      for (std::size_t i = 0; i < name.size(); ++i) {
        if (variant & (1 << i)) name[i] = static_cast<char>(name[i] - 'a' + 'A');
      }
      folder_.addFile("Many/" + name + ".prg", name);
    }
    folder_.addFile("Many/abcde.prg", "abcde");
    folder_.addFile("Many/abcdefg.prg", "abcdefg");
    // Names alike in their first eight bytes, and names shorter than that.
    for (const char* name : {"LongName1.prg", "LONGNAME1.PRG", "longname2.prg", "LONGNAME10.PRG",
                             "aB.x", "AB.X", "ab", "AB", "A", "\xe9", "\xc9"}) {
      folder_.addFile(std::string("Keys/") + name, name);
    }
  }

  testing::TempFolder folder_;
};

TEST_F(DosNamesTest, OpensByTheNameAsWrittenThenByItsDosName) {
  struct Case {
    std::string path;
    std::optional<std::string> content;  // none: not found
  };
  const std::string root = folder_.path().string();
  std::string rootWithBackslashes = root;
  for (char& c : rootWithBackslashes) c = c == '/' ? '\\' : c;

  const std::vector<Case> cases = {
      {"menu.prg", "menu"},
      {"MENU.PRG", "menu"},
      {"LIB.PRG", "Lib"},
      {"lib.prg", "Lib"},
      {"SUB\\UTIL.PRG", "Util"},
      {"sub/UTIL.PRG", "Util"},
      {"Sub/util.PRG", "Util"},
      {".\\SUB\\..\\Menu.Prg", "menu"},
      {root + "/MENU.PRG", "menu"},
      {rootWithBackslashes + "\\SUB\\UTIL.PRG", "Util"},
      // Several names alike but for case: the exact one, else the first in byte order.
      {"twin.prg", "twin"},
      {"TWIN.PRG", "Twin"},
      {"tWIN.prg", "Twin"},
      {"Pair\\ONE.PRG", "Pair"},
      {"pair\\ONE.PRG", "PAIR"},
      {"PAIR\\one.prg", "PAIR"},
      {"MANY\\abcdef.prg", "abcdef"},
      {"MANY\\ABCDEF.PRG", "ABCDEF"},
      {"MANY\\aBcDeF.PRG", "ABCDEF"},
      {"KEYS\\longname1.prg", "LONGNAME1.PRG"},
      {"KEYS\\LongName1.prg", "LongName1.prg"},
      {"KEYS\\LONGNAME2.PRG", "longname2.prg"},
      {"KEYS\\longname10.prg", "LONGNAME10.PRG"},
      {"KEYS\\ab.x", "AB.X"},
      {"KEYS\\aB.x", "aB.x"},
      {"KEYS\\aB", "AB"},
      {"KEYS\\ab", "ab"},
      {"KEYS\\a", "A"},
      {"KEYS\\\xe9", "\xe9"},
      {"KEYS\\\xc9", "\xc9"},
      // A backslash or a colon in a real name is found as written; the colon is plain text.
      {"A\\B.PRG", "backslash in the name"},
      {"a\\B.PRG", "a/b"},
      {"C:MAIN.PRG", "colon in the name"},
      {"c:main.prg", "colon in the name"},
      // Only ASCII letters match across case.
      {"CAF\xe9.PRG", "latin-1"},
      {"CAF\xc9.PRG", std::nullopt},
      // Folders are not files, whatever they are called.
      {"REPORT.PRG", std::nullopt},
      {"STOCK.FRM", std::nullopt},
      {"SUB", std::nullopt},
      {"SUB\\", std::nullopt},
      {"SUB\\.", std::nullopt},
      {"SUB\\..", std::nullopt},
      {"MENU.PRG\\", std::nullopt},
      {"NOPE.PRG", std::nullopt},
      {"SUB\\NOPE.PRG", std::nullopt},
      {"NOWHERE\\MENU.PRG", std::nullopt},
      {"MENU.PRG\\MENU.PRG", std::nullopt},
      {"", std::nullopt},
      {std::string("MENU.PRG\0", 9), std::nullopt},
  };
  PosixFileSystem fs;
  for (const Case& c : cases) {
    EXPECT_EQ(contentOf(fs, c.path), c.content) << c.path;
    // A probe finds what an open finds.
    EXPECT_EQ(fs.probe(c.path), c.content ? FsError::kNone : FsError::kNotFound) << c.path;
  }
}

TEST_F(DosNamesTest, ReadsEachFolderOnceAndOnlyForPathsNotFoundAsWritten) {
  std::map<std::string, int> reads;
  PosixFileSystem fs(std::make_unique<CountingReader>(reads));

  // Found as written, or there but no file: no folder is read.
  EXPECT_EQ(contentOf(fs, "menu.prg"), "menu");
  EXPECT_EQ(contentOf(fs, "sub/Util.prg"), "Util");
  EXPECT_EQ(contentOf(fs, "A\\B.PRG"), "backslash in the name");
  EXPECT_EQ(contentOf(fs, "STOCK.FRM"), std::nullopt);
  EXPECT_TRUE(reads.empty());

  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(contentOf(fs, "MENU.PRG"), "menu");
    EXPECT_EQ(contentOf(fs, "LIB.PRG"), "Lib");
    EXPECT_EQ(contentOf(fs, ".\\Lib.prg"), "Lib");
    EXPECT_EQ(contentOf(fs, "SUB\\UTIL.PRG"), "Util");
    EXPECT_EQ(contentOf(fs, "SUB\\NOPE.PRG"), std::nullopt);
    EXPECT_EQ(contentOf(fs, "Menu.Prg\\X.PRG"), std::nullopt);  // no folder: read once too
  }
  const std::map<std::string, int> once = {{"", 1}, {"menu.prg", 1}, {"sub", 1}};
  EXPECT_EQ(reads, once);
}

// A folder listed (as the run lists the one it starts in) is not read again for the DOS-name
// lookups in it; once the lookups are done, one listed is read when a lookup needs it.
TEST_F(DosNamesTest, AFolderListedIsNotReadAgainForDosNames) {
  std::map<std::string, int> reads;
  PosixFileSystem fs(std::make_unique<CountingReader>(reads));
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(fs.listFolder("", &entries));
  ASSERT_TRUE(fs.listFolder("sub", &entries));
  EXPECT_EQ(contentOf(fs, "MENU.PRG"), "menu");
  EXPECT_EQ(contentOf(fs, "TWIN.PRG"), "Twin");  // the first in byte order, as when read
  EXPECT_EQ(contentOf(fs, "SUB\\UTIL.PRG"), "Util");
  EXPECT_EQ(contentOf(fs, "SUB\\NOPE.PRG"), std::nullopt);
  EXPECT_TRUE(reads.empty());

  fs.lookupsDone();
  ASSERT_TRUE(fs.listFolder("", &entries));
  EXPECT_EQ(contentOf(fs, "LIB.PRG"), "Lib");
  const std::map<std::string, int> again = {{"", 1}};
  EXPECT_EQ(reads, again);
}

// A run keys its files by the path resolve gives, so every spelling of one file, a link to it
// included, gets the same path; files alike but for case stay apart.
TEST_F(DosNamesTest, ResolveGivesOneFileOnePath) {
  std::filesystem::create_symlink("menu.prg", folder_.path() / "link.prg");
  PosixFileSystem fs;
  const auto first = fs.resolve("menu.prg");
  ASSERT_EQ(first, "menu.prg");
  for (const char* spelling : {"./menu.prg", ".//menu.prg", "MENU.PRG", ".\\MENU.PRG",
                               "sub/../menu.prg", "SUB\\..\\Menu.Prg", "link.prg", "LINK.PRG"}) {
    EXPECT_EQ(fs.resolve(spelling), first) << spelling;
  }
  EXPECT_EQ(fs.resolve("twin.prg"), "twin.prg");
  EXPECT_EQ(fs.resolve("./Twin.prg"), "Twin.prg");
  EXPECT_EQ(fs.resolve("TWIN.PRG"), "Twin.prg");
  EXPECT_EQ(fs.resolve(".//sub/./Util.prg"), "sub/Util.prg");
  EXPECT_EQ(fs.resolve("report.prg"), std::nullopt);
}

TEST_F(DosNamesTest, ReportFileIsCreatedByItsExactName) {
  folder_.addFile("kaltor.txt", "old report");
  std::map<std::string, int> reads;
  PosixFileSystem fs(std::make_unique<CountingReader>(reads));
  FsError error = FsError::kOther;
  auto report = fs.createReport("KALTOR.TXT", &error);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->close(), FsError::kNone);
  EXPECT_TRUE(std::filesystem::is_regular_file("KALTOR.TXT"));
  EXPECT_EQ(contentOf(fs, "kaltor.txt"), "old report");
  EXPECT_TRUE(reads.empty());
}

}  // namespace
}  // namespace kaltor
