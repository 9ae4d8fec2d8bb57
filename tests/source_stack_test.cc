/*
 * Runs a SourceStack over files held in memory and checks its level, the lines its top slot yields
 * and the handles the file system still counts as open. Opens are made to fail through a full
 * stack, an absent name, a directory or an injected error. After each kind of failure the tests
 * look at the slots below, whose level and read position have to be intact.
 */
#include "scanner/source_stack.h"

#include <gtest/gtest.h>

#include <string>

#include "memory_file_system.h"

namespace kaltor {
namespace {

using testing::MemoryFileSystem;

// The expectations are non-fatal, so at the end of a file the failure is recorded and the read
// still runs.
std::string nextLine(SourceStack& stack) {
  bool ended = false;
  EXPECT_EQ(stack.top().isEnded(&ended), FsError::kNone);
  EXPECT_FALSE(ended);
  std::string line;
  EXPECT_EQ(stack.top().readLine(&line), FsError::kNone);
  return line;
}

TEST(SourceStack, FourteenSlots) {
  MemoryFileSystem fs;
  fs.addFile("A.PRG", "ONE\r\nTWO\r\n");
  SourceStack stack(fs);
  EXPECT_EQ(stack.level(), 0);
  for (int level = 1; level <= SourceStack::kSourceSlots; ++level) {
    ASSERT_TRUE(stack.openAbove("A.PRG")) << level;
    EXPECT_EQ(stack.level(), level);
  }
  EXPECT_EQ(fs.openHandles(), 14);

  // The fifteenth slot is the report file's: the open fails without touching a file.
  const int operations = fs.operations();
  EXPECT_FALSE(stack.openAbove("A.PRG"));
  EXPECT_FALSE(stack.openAbove("MISSING.PRG"));
  EXPECT_EQ(stack.level(), 14);
  EXPECT_EQ(fs.operations(), operations);
  EXPECT_EQ(fs.opened().size(), 14u);

  // Each slot reads the same file from its own beginning.
  EXPECT_EQ(nextLine(stack), "ONE");
  EXPECT_EQ(nextLine(stack), "TWO");
  EXPECT_EQ(stack.closeTop(), FsError::kNone);
  EXPECT_EQ(stack.level(), 13);
  EXPECT_EQ(nextLine(stack), "ONE");

  stack.closeAll();
  EXPECT_EQ(stack.level(), 0);
  EXPECT_EQ(fs.openHandles(), 0);
}

TEST(SourceStack, FailedOpenChangesNothing) {
  MemoryFileSystem fs;
  fs.addFile("A.PRG", "ONE\r\nTWO\r\n");
  // DIR is entered as a file and as a directory; the directory entry alone makes the open fail,
  // although content is on record.
  fs.addFile("DIR", "");
  fs.addDirectory("DIR");
  SourceStack stack(fs);
  ASSERT_TRUE(stack.openAbove("A.PRG"));
  EXPECT_EQ(nextLine(stack), "ONE");

  EXPECT_FALSE(stack.openAbove("B.PRG"));
  EXPECT_FALSE(stack.openAbove("a.prg"));
  EXPECT_FALSE(stack.openAbove("DIR"));
  // Operations are numbered from 0, so the count so far is the number the next one gets, here the
  // open below.
  fs.inject({fs.operations(), FsError::kNotReady});
  EXPECT_FALSE(stack.openAbove("A.PRG"));
  EXPECT_EQ(stack.level(), 1);
  EXPECT_EQ(fs.openHandles(), 1);
  // The failed opens leave the read position of slot 1 alone: TWO follows the ONE read before
  // them.
  EXPECT_EQ(nextLine(stack), "TWO");

  EXPECT_EQ(stack.closeTop(), FsError::kNone);
  EXPECT_EQ(fs.openHandles(), 0);
}

TEST(SourceStack, CloseOfAnEmptyStackDoesNothing) {
  MemoryFileSystem fs;
  SourceStack stack(fs);
  EXPECT_EQ(stack.closeTop(), FsError::kNone);
  stack.closeAll();
  EXPECT_EQ(stack.level(), 0);
  EXPECT_EQ(fs.operations(), 0);
}

TEST(SourceStack, CloseFailureIsReportedAndTheLevelStillDrops) {
  MemoryFileSystem fs;
  fs.addFile("A.PRG", "");
  SourceStack stack(fs);
  ASSERT_TRUE(stack.openAbove("A.PRG"));
  ASSERT_TRUE(stack.openAbove("A.PRG"));
  // The memory file gives its handle back before it reports the injected error, so of two handles
  // one is left even though the close fails.
  fs.inject({fs.operations(), FsError::kMedia});
  EXPECT_EQ(stack.closeTop(), FsError::kMedia);
  EXPECT_EQ(stack.level(), 1);
  EXPECT_EQ(fs.openHandles(), 1);
  // A slot emptied this way opens again.
  ASSERT_TRUE(stack.openAbove("A.PRG"));
  stack.closeAll();
  EXPECT_EQ(fs.openHandles(), 0);
}

}  // namespace
}  // namespace kaltor
