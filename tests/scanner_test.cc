#include "scanner/scanner.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_console.h"
#include "memory_file_system.h"

namespace kaltor {
namespace {

using testing::FakeConsole;
using testing::MemoryFileSystem;
using Op = MemoryFileSystem::Op;

// The scan of MAIN.PRG, with the report open; the screen shows the tree alone.
struct Scan {
  explicit Scan(std::string drivePrefix = "")
      : screen(console), writer(screen, fs), scanner(fs, writer, std::move(drivePrefix)) {}
  void run() {
    ASSERT_EQ(writer.openReport(), std::nullopt);
    ASSERT_TRUE(scanner.openStart("MAIN.PRG"));
    failure = scanner.scan();
  }

  MemoryFileSystem fs;
  FakeConsole console;
  ScreenSink screen;
  ReportWriter writer;
  Scanner scanner;
  std::optional<Failure> failure;
};

TEST(Scanner, OnlyLeadingBlanksAreRemoved) {
  Scan scan;
  scan.fs.addFile("MAIN.PRG",
                  "DO A\r\n"
                  "   DO B\r\n"
                  "\tDO C\r\n"
                  " \tDO D\r\n"
                  "     \r\n"
                  "\r\n"
                  "do e\r\n"
                  "* DO F\r\n"
                  "DO G   \r\n");
  scan.run();
  EXPECT_EQ(scan.console.text,
            "     A.PRG (file not found)\n"
            "     B.PRG (file not found)\n"
            "     G.PRG (file not found)\n");
  EXPECT_EQ(scan.scanner.level(), 0);
  EXPECT_EQ(scan.fs.opened(), (std::vector<std::string>{"MAIN.PRG", "A.PRG", "B.PRG", "G.PRG"}));
}

TEST(Scanner, NestedFilesAreReadWhereTheyAreNamed) {
  Scan scan("B:");
  scan.fs.addFile("MAIN.PRG", "DO ONE\r\nDO FOUR\r\n");
  // ONE ends with the call of TWO, and TWO with the call of THREE: when THREE is ended,
  // both are closed in turn and the scan goes on after DO ONE.
  scan.fs.addFile("B:ONE.PRG", "DO TWO");
  scan.fs.addFile("B:TWO.PRG", "DO THREE\r\n");
  scan.fs.addFile("B:THREE.PRG", "");
  scan.fs.addFile("B:FOUR.PRG",
                  "\x1a"
                  "DO FIVE\r\n");
  scan.run();
  EXPECT_EQ(scan.console.text,
            "     ONE.PRG\n"
            "          TWO.PRG\n"
            "               THREE.PRG\n"
            "     FOUR.PRG\n");
  EXPECT_EQ(scan.scanner.level(), 0);
  EXPECT_EQ(scan.failure, std::nullopt);
  EXPECT_EQ(scan.fs.openHandles(), 1);  // the report only
}

TEST(Scanner, FailureToReadOrCloseStopsTheScan) {
  const auto addFiles = [](MemoryFileSystem& fs) {
    fs.addFile("MAIN.PRG", "DO ONE\r\nDO TWO\r\n");
    fs.addFile("ONE.PRG", "X\r\n");
  };
  // The operations on ONE.PRG, found in a clean run: its first read, the read that finds its
  // end, its close.
  Scan clean;
  addFiles(clean.fs);
  clean.run();
  ASSERT_EQ(clean.fs.opened(), (std::vector<std::string>{"MAIN.PRG", "ONE.PRG", "TWO.PRG"}));
  ASSERT_EQ(clean.fs.operationNumber(Op::kRead, 0), clean.fs.operationNumber(Op::kOpen, 0) + 1);
  const int readsOfOne[] = {clean.fs.operationNumber(Op::kRead, 1),
                            clean.fs.operationNumber(Op::kRead, 2)};
  ASSERT_EQ(readsOfOne[0], clean.fs.operationNumber(Op::kOpen, 1) + 1);
  const int closeOfOne = clean.fs.operationNumber(Op::kCloseSource, 0);
  ASSERT_EQ(closeOfOne, readsOfOne[1] + 1);

  for (const int number : {readsOfOne[0], readsOfOne[1], closeOfOne}) {
    SCOPED_TRACE(number);
    Scan scan;
    addFiles(scan.fs);
    scan.fs.inject({number, FsError::kMedia});
    scan.run();
    ASSERT_EQ(scan.fs.log()[static_cast<std::size_t>(number)],
              clean.fs.log()[static_cast<std::size_t>(number)]);
    ASSERT_TRUE(scan.failure.has_value());
    EXPECT_EQ(scan.failure->operation, Failure::Operation::kReadSource);
    EXPECT_EQ(scan.failure->error, FsError::kMedia);
    EXPECT_EQ(scan.console.text, "     ONE.PRG\n");
    // Nothing is opened after the failure; what is still open is left to the session.
    EXPECT_EQ(scan.fs.opened(), (std::vector<std::string>{"MAIN.PRG", "ONE.PRG"}));
    scan.scanner.closeAll();
  }
}

}  // namespace
}  // namespace kaltor
