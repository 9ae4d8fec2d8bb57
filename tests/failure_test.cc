#include "output/failure.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "failure_table.h"

namespace kaltor {
namespace {

TEST(FailureMessage, EveryOperationAndErrorAsTheTableSays) {
  std::set<std::pair<Failure::Operation, FsError>> seen;
  for (const testing::MessageRow& row : testing::messageRows()) {
    EXPECT_EQ(failureMessage({row.operation, row.error}), row.message)
        << "operation " << static_cast<int>(row.operation) << ", error "
        << static_cast<int>(row.error);
    EXPECT_TRUE(seen.insert({row.operation, row.error}).second) << "given twice: " << row.message;
  }
  // Every failure but kNone (which is no failure) of every operation has its row.
  EXPECT_EQ(seen.size(), 3u * 15u);
}

}  // namespace
}  // namespace kaltor
