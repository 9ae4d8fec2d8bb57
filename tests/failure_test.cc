#include "output/failure.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/posix_errors.h"

namespace kaltor {
namespace {

using Op = Failure::Operation;

struct MessageCase {
  Op operation;
  FsError error;
  const char* message;
};

TEST(FailureMessage, EveryOperationAndError) {
  const MessageCase cases[] = {
      {Op::kCreateReport, FsError::kNotFound, "Too many files"},
      {Op::kCreateReport, FsError::kNotReady, "Disk not Ready"},
      {Op::kCreateReport, FsError::kWriteProtected, "Disk Write Protect"},
      {Op::kCreateReport, FsError::kDiskFull, "Too many files"},
      {Op::kCreateReport, FsError::kMedia, "Disk Media Error"},
      {Op::kCreateReport, FsError::kOther, "Too many files"},
      {Op::kWriteReport, FsError::kNotFound, "Disk Media Error"},
      {Op::kWriteReport, FsError::kNotReady, "Disk not Ready"},
      {Op::kWriteReport, FsError::kWriteProtected, "Disk Write Protect"},
      {Op::kWriteReport, FsError::kDiskFull, "Disk full"},
      {Op::kWriteReport, FsError::kMedia, "Disk Media Error"},
      {Op::kWriteReport, FsError::kOther, "Disk Media Error"},
      {Op::kReadSource, FsError::kNotFound, "Disk Media Error"},
      {Op::kReadSource, FsError::kNotReady, "Disk not Ready"},
      {Op::kReadSource, FsError::kWriteProtected, "Disk Media Error"},
      {Op::kReadSource, FsError::kDiskFull, "Disk Media Error"},
      {Op::kReadSource, FsError::kMedia, "Disk Media Error"},
      {Op::kReadSource, FsError::kOther, "Disk Media Error"},
  };
  for (const MessageCase& c : cases) {
    EXPECT_STREQ(failureMessage({c.operation, c.error}), c.message)
        << "operation " << static_cast<int>(c.operation) << ", error " << static_cast<int>(c.error);
  }
}

struct ErrnoCase {
  int error;
  const char* create;
  const char* write;
  const char* read;
};

// What the system's error numbers come to on the screen.
TEST(FailureMessage, FromSystemErrors) {
  const ErrnoCase cases[] = {
      {EROFS, "Disk Write Protect", "Disk Write Protect", "Disk Media Error"},
      {ENXIO, "Disk not Ready", "Disk not Ready", "Disk not Ready"},
      {ENODEV, "Disk not Ready", "Disk not Ready", "Disk not Ready"},
      {EIO, "Disk Media Error", "Disk Media Error", "Disk Media Error"},
      {ENOSPC, "Too many files", "Disk full", "Disk Media Error"},
      {EDQUOT, "Too many files", "Disk full", "Disk Media Error"},
      {EFBIG, "Too many files", "Disk full", "Disk Media Error"},
      {EACCES, "Too many files", "Disk Media Error", "Disk Media Error"},
      {EMFILE, "Too many files", "Disk Media Error", "Disk Media Error"},
      {EISDIR, "Too many files", "Disk Media Error", "Disk Media Error"},
      {EBADF, "Too many files", "Disk Media Error", "Disk Media Error"},
  };
  for (const ErrnoCase& c : cases) {
    const FsError error = fsErrorFromErrno(c.error);
    EXPECT_STREQ(failureMessage({Op::kCreateReport, error}), c.create) << "errno " << c.error;
    EXPECT_STREQ(failureMessage({Op::kWriteReport, error}), c.write) << "errno " << c.error;
    EXPECT_STREQ(failureMessage({Op::kReadSource, error}), c.read) << "errno " << c.error;
  }
  EXPECT_EQ(fsErrorFromErrno(0), FsError::kNone);
}

}  // namespace
}  // namespace kaltor
