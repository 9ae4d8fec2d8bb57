#include "platform/posix_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>

#include "failure_table.h"

namespace kaltor {
namespace {

// The system's error numbers as the file system reports them, and so what they come to on the
// screen.
TEST(PosixErrors, ErrnoAsTheTableSays) {
  const std::map<std::string, int> numbers = {
      {"ENOENT", ENOENT}, {"ENXIO", ENXIO},   {"ENODEV", ENODEV}, {"EROFS", EROFS},
      {"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT}, {"EFBIG", EFBIG},   {"EIO", EIO},
      {"EACCES", EACCES}, {"EMFILE", EMFILE}, {"EISDIR", EISDIR}, {"EBADF", EBADF},
      {"EPIPE", EPIPE},   {"ELOOP", ELOOP},   {"ENOMEM", ENOMEM},
  };
  ASSERT_FALSE(testing::errnoRows().empty());
  for (const testing::ErrnoRow& row : testing::errnoRows()) {
    const auto number = numbers.find(row.name);
    ASSERT_NE(number, numbers.end()) << row.name << " is not known here";
    EXPECT_EQ(fsErrorFromErrno(number->second), row.error) << row.name;
  }
  EXPECT_EQ(fsErrorFromErrno(0), FsError::kNone);
}

}  // namespace
}  // namespace kaltor
