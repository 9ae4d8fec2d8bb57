#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "output/failure.h"
#include "platform/posix_file_system.h"
#include "temp_folder.h"

namespace kaltor {
namespace {

// Files written by this process may grow to `bytes` only; a write beyond fails with EFBIG.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &previous_), 0);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int);
};

TEST(PosixReportFile, ShortWriteIsCutBackToWholeRecords) {
  testing::TempFolder folder;
  PosixFileSystem fs;
  FsError error = FsError::kOther;
  auto report = fs.createReport("KALTOR.TXT", &error);
  ASSERT_NE(report, nullptr);
  const std::string records(8 * kRecordSize, 'r');
  ASSERT_EQ(report->writeRecords(records.data(), 2 * kRecordSize), FsError::kNone);
  {
    // The system takes the records in part up to 1000 bytes, then refuses the rest.
    FileSizeLimit limit(1000);
    error = report->writeRecords(records.data(), records.size());
  }
  EXPECT_EQ(error, FsError::kDiskFull);
  EXPECT_STREQ(failureMessage({Failure::Operation::kWriteReport, error}), "Disk full");
  EXPECT_EQ(report->close(), FsError::kNone);
  EXPECT_EQ(std::filesystem::file_size("KALTOR.TXT"), 7 * kRecordSize);
}

}  // namespace
}  // namespace kaltor
