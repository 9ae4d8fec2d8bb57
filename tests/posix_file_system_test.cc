// The POSIX file system on special files: what opens and what a probe finds, and reads to the
// end of files of awkward sizes.

#include "platform/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix_directory_reader.h"
#include "temp_folder.h"

namespace kaltor {
namespace {

struct Entry {
  const char* path;
  bool opens;
};

class PosixFileSystemTest : public ::testing::Test {
 protected:
  PosixFileSystemTest() {
    folder_.addFile("MAIN.PRG", "main");
    folder_.addFolder("FOLDER.FRM");
    std::filesystem::create_symlink("MAIN.PRG", folder_.path() / "LINK.FRM");
    std::filesystem::create_symlink("GONE.FRM", folder_.path() / "BROKEN.FRM");
    std::filesystem::create_symlink("/dev/null", folder_.path() / "DEVICE.FRM");
    EXPECT_EQ(::mkfifo((folder_.path() / "FIFO.FRM").c_str(), 0600), 0);
  }

  testing::TempFolder folder_;
};

TEST_F(PosixFileSystemTest, ProbeFindsWhatAnOpenFindsAndOpensNothing) {
  const std::vector<Entry> entries = {
      {"MAIN.PRG", true},    {"main.prg", true},    {"LINK.FRM", true},
      {"FOLDER.FRM", false}, {"BROKEN.FRM", false}, {"DEVICE.FRM", false},
      {"/dev/null", false},  {"FIFO.FRM", false},   {"NONE.FRM", false},
  };
  PosixFileSystem fs;
  for (const Entry& entry : entries) {
    // A FIFO without a writer would block an open for reading; neither call may wait.
    FsError error = FsError::kNone;
    auto file = fs.openForReading(entry.path, &error);
    EXPECT_EQ(file != nullptr, entry.opens) << entry.path;
    if (file) {
      EXPECT_EQ(file->close(), FsError::kNone);
    }
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(fs.probe(entry.path), entry.opens ? FsError::kNone : FsError::kNotFound)
          << entry.path;
    }
  }
}

// Folders read as the system reads them, the first only once it is let go.
class HeldReader : public DirectoryReader {
 public:
  bool list(const std::string& path, std::vector<std::string>* names) override {
    std::unique_lock<std::mutex> hold(lock_);
    listing_ = true;
    changed_.notify_all();
    changed_.wait(hold, [this] { return released_; });
    return PosixDirectoryReader().list(path, names);
  }
  void awaitListing() {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return listing_; });
  }
  void release() {
    const std::lock_guard<std::mutex> hold(lock_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool listing_ = false;
  bool released_ = false;
};

// A folder that can't be read for want of a descriptor once, as the system's reader fails.
class StarvedOnceReader : public DirectoryReader {
 public:
  bool list(const std::string& path, std::vector<std::string>* names) override {
    if (starve_) {
      starve_ = false;
      names->clear();
      errno = EMFILE;
      return false;
    }
    return PosixDirectoryReader().list(path, names);
  }

 private:
  bool starve_ = true;
};

// A lookup that met no descriptor left is no answer kept: the next one reads the folder and
// finds the file; a find that may put the path off says it is busy.
TEST_F(PosixFileSystemTest, AFolderNotReadForWantOfADescriptorIsReadAgain) {
  const std::string path = folder_.path().string() + "/main.prg";
  {
    PosixFileSystem fs(std::make_unique<StarvedOnceReader>());
    EXPECT_EQ(fs.resolve(path), std::nullopt);
    EXPECT_NE(fs.resolve(path), std::nullopt);
  }
  PosixFileSystem fs(std::make_unique<StarvedOnceReader>());
  bool busy = false;
  EXPECT_EQ(fs.findUnlessBusy(path, &busy), std::nullopt);
  EXPECT_TRUE(busy);
  EXPECT_NE(fs.findUnlessBusy(path, &busy), std::nullopt);
  EXPECT_FALSE(busy);
}

// A folder read for a DOS-name lookup is kept, so a file added since is not found by its DOS
// name, until the lookups are done: then the folder is read again and both are found.
TEST_F(PosixFileSystemTest, AFolderKeptForDosNamesIsReadAgainOnceLookupsAreDone) {
  const std::string folder = folder_.path().string();
  PosixFileSystem fs;
  EXPECT_EQ(fs.resolve(folder + "/main.prg"), folder + "/MAIN.PRG");
  folder_.addFile("ADDED.PRG", "added");
  EXPECT_EQ(fs.resolve(folder + "/added.prg"), std::nullopt);
  fs.lookupsDone();
  EXPECT_EQ(fs.resolve(folder + "/added.prg"), folder + "/ADDED.PRG");
  EXPECT_EQ(fs.resolve(folder + "/main.prg"), folder + "/MAIN.PRG");
}

// A file has one path, the first resolve() gave, until the lookups are done: from then on the
// paths are given afresh, one per file again.
TEST_F(PosixFileSystemTest, AFilesOnePathIsGivenAfreshOnceLookupsAreDone) {
  const std::string folder = folder_.path().string();
  PosixFileSystem fs;
  EXPECT_EQ(fs.resolve(folder + "/MAIN.PRG"), folder + "/MAIN.PRG");
  EXPECT_EQ(fs.resolve(folder + "/LINK.FRM"), folder + "/MAIN.PRG");
  fs.lookupsDone();
  EXPECT_EQ(fs.resolve(folder + "/LINK.FRM"), folder + "/LINK.FRM");
  EXPECT_EQ(fs.resolve(folder + "/MAIN.PRG"), folder + "/LINK.FRM");
}

// While one thread reads a folder for a DOS-name lookup, a find that may not wait for it
// says so; a path found as written needs no lookup and is found.
TEST_F(PosixFileSystemTest, AFindUnlessBusyDoesNotWaitForAFolderBeingRead) {
  auto reader = std::make_unique<HeldReader>();
  HeldReader& held = *reader;
  PosixFileSystem fs(std::move(reader));
  const std::string folder = folder_.path().string() + "/";
  std::optional<FoundFile> listed;
  std::thread lister([&] { listed = fs.findConcurrently(folder + "main.prg"); });
  held.awaitListing();
  bool busy = false;
  EXPECT_FALSE(fs.findUnlessBusy(folder + "Main.prg", &busy));
  EXPECT_TRUE(busy);
  EXPECT_TRUE(fs.findUnlessBusy(folder + "MAIN.PRG", &busy));
  EXPECT_FALSE(busy);
  held.release();
  lister.join();
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->diskPath, folder + "MAIN.PRG");
  const std::optional<FoundFile> found = fs.findUnlessBusy(folder + "Main.prg", &busy);
  EXPECT_FALSE(busy);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->diskPath, folder + "MAIN.PRG");
}

TEST_F(PosixFileSystemTest, OpenOfAResolvedPathFindsWhatAnOpenFinds) {
  const std::vector<Entry> entries = {
      {"MAIN.PRG", true},    {"main.prg", true},    {"LINK.FRM", true},  {"FOLDER.FRM", false},
      {"BROKEN.FRM", false}, {"DEVICE.FRM", false}, {"FIFO.FRM", false}, {"NONE.FRM", false},
  };
  PosixFileSystem fs;
  for (const Entry& entry : entries) {
    const auto resolved = fs.resolve(entry.path);
    EXPECT_EQ(resolved.has_value(), entry.opens) << entry.path;
    // Right after its resolve, and for a path no resolve found (the full checks): neither
    // opens anything but a regular file, nor waits on the FIFO.
    for (const std::string& path : {resolved.value_or(entry.path), std::string(entry.path)}) {
      FsError error = FsError::kNone;
      auto file = fs.openResolved(path, &error);
      EXPECT_EQ(file != nullptr, entry.opens) << path;
      if (file) {
        char buffer[8];
        EXPECT_EQ(std::string(buffer, file->read(buffer, sizeof buffer).bytes), "main") << path;
        EXPECT_EQ(file->close(), FsError::kNone);
      }
    }
  }
}

TEST_F(PosixFileSystemTest, FileReplacedAfterItsResolveIsNotRead) {
  PosixFileSystem fs;
  ASSERT_EQ(fs.resolve("MAIN.PRG"), std::optional<std::string>("MAIN.PRG"));
  std::filesystem::remove(folder_.path() / "MAIN.PRG");
  ASSERT_EQ(::mkfifo((folder_.path() / "MAIN.PRG").c_str(), 0600), 0);
  FsError error = FsError::kNone;
  EXPECT_EQ(fs.openResolved("MAIN.PRG", &error), nullptr);
  EXPECT_EQ(error, FsError::kNotFound);
}

TEST_F(PosixFileSystemTest, EachProbeAsksAfresh) {
  PosixFileSystem fs;
  EXPECT_EQ(fs.probe("LATER.FRM"), FsError::kNotFound);
  folder_.addFile("LATER.FRM", "form");
  EXPECT_EQ(fs.probe("LATER.FRM"), FsError::kNone);
  std::filesystem::remove(folder_.path() / "LATER.FRM");
  EXPECT_EQ(fs.probe("LATER.FRM"), FsError::kNotFound);
}

TEST_F(PosixFileSystemTest, UnreadableFileFailsTheProbe) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
  folder_.addFile("LOCKED.FRM", "form");
  ASSERT_EQ(::chmod((folder_.path() / "LOCKED.FRM").c_str(), 0), 0);
  PosixFileSystem fs;
  EXPECT_NE(fs.probe("LOCKED.FRM"), FsError::kNone);
  FsError error = FsError::kNone;
  EXPECT_EQ(fs.openForReading("LOCKED.FRM", &error), nullptr);
}

TEST_F(PosixFileSystemTest, ReadsToTheEndWhateverTheSize) {
  // Sizes around the buffer's: short reads, a last read that fills the buffer exactly, none.
  constexpr std::size_t kBuffer = 64;
  PosixFileSystem fs;
  for (const std::size_t size : {0, 1, 63, 64, 65, 128, 200}) {
    std::string content(size, 'x');
    for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>('a' + i % 26);
    folder_.addFile("SIZED.PRG", content);
    FsError error = FsError::kNone;
    auto file = fs.openForReading("SIZED.PRG", &error);
    ASSERT_NE(file, nullptr);
    std::string got;
    char buffer[kBuffer];
    for (int reads = 0; reads < 10; ++reads) {
      const auto result = file->read(buffer, sizeof buffer);
      ASSERT_EQ(result.error, FsError::kNone);
      if (result.bytes == 0) break;
      got.append(buffer, result.bytes);
    }
    EXPECT_EQ(got, content) << size;
    // The end stays the end.
    EXPECT_EQ(file->read(buffer, sizeof buffer).bytes, 0u);
    EXPECT_EQ(file->close(), FsError::kNone);
  }
}

}  // namespace
}  // namespace kaltor

namespace kaltor {
namespace {

// The workers a run may start are as many as its limits pay for: two descriptors each past
// 32, and 72 MiB of address space each within half the limit.
TEST(PosixReaders, AsManyAsTheLimitsPayFor) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  struct Case {
    unsigned processors;
    std::optional<std::uint64_t> descriptors;
    std::optional<std::uint64_t> addressSpace;
    unsigned readers;
  };
  const std::vector<Case> cases = {
      {1, std::nullopt, std::nullopt, 1},
      {2, std::nullopt, std::nullopt, 2},
      {16, std::nullopt, std::nullopt, 8},
      {16, 1024, std::nullopt, 8},
      {6, 7, std::nullopt, 1},
      {6, 40, std::nullopt, 5},
      {6, 36, std::nullopt, 3},
      {6, 34, std::nullopt, 1},
      {6, 1024, 64 * kMiB, 1},
      {6, 1024, 300 * kMiB, 3},
      {6, 1024, 600 * kMiB, 5},
      {16, 1024, 4096 * kMiB, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readersWithin(c.processors, c.descriptors, c.addressSpace), c.readers)
        << c.processors << " processors, " << c.descriptors.value_or(0) << " descriptors, "
        << c.addressSpace.value_or(0) / kMiB << " MiB";
  }
}

}  // namespace
}  // namespace kaltor
