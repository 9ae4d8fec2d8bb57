#include "output/report_sink.h"

#include <gtest/gtest.h>

#include <string>

#include "memory_file_system.h"
#include "report_bytes.h"

namespace kaltor {
namespace {

using testing::completedReport;
using testing::MemoryFileSystem;

constexpr char kName[] = "KALTOR.TXT";

std::string zeros(std::size_t n) {
  return std::string(n, '\0');
}

// A report sink on a new file of a memory file system.
struct Report {
  explicit Report(std::size_t recordsPerWrite = 256) {
    FsError error = FsError::kNone;
    sink.emplace(fs.createReport(kName, &error), recordsPerWrite);
  }
  const std::string& file() const { return fs.file(kName); }
  // Fails the n-th write from now (0 for the next one).
  void failWrite(int n, FsError error, std::size_t bytesWritten = 0) {
    fs.inject({fs.operations() + n, error, bytesWritten});
  }

  MemoryFileSystem fs;
  std::optional<ReportSink> sink;
};

struct CounterCase {
  std::string text;
  int column;
};

TEST(ReportSink, ColumnIsAnEightBitCounter) {
  const CounterCase cases[] = {
      {"", 1},
      {"abc", 4},
      {"ab\rcd", 3},
      // Bytes below 0x20 other than CR leave the counter as it is.
      {"a\t\n\b\x1a\x01", 2},
      {"\x7f\x80\xff", 4},
      {std::string(255, 'x'), 256},
      {std::string(256, 'x'), 1},
      {std::string(262, 'x'), 7},
      {std::string(300, 'x') + "\r", 1},
  };
  for (const CounterCase& c : cases) {
    Report report;
    EXPECT_EQ(report.sink->writeText(c.text), std::nullopt);
    EXPECT_EQ(report.sink->column(), c.column) << c.text.size() << " bytes";
  }
}

TEST(ReportSink, MoveToColumnUsesTheCounter) {
  Report report;
  // Right of the target: CR LF, then the indentation.
  report.sink->writeText("1234567");
  report.sink->moveToColumn(6);
  // At the target: nothing; the target is never brought into a line width.
  report.sink->moveToColumn(6);
  report.sink->writeText("A");
  report.sink->endLine();
  report.sink->moveToColumn(71);
  report.sink->writeText("B");
  // A counter that wrapped after 255 characters stands left of the target, so the blanks
  // go on the same line: 262 characters leave the column at 7.
  report.sink->endLine();
  report.sink->writeText(std::string(262, 'y'));
  report.sink->moveToColumn(11);
  report.sink->writeText("C");
  report.sink->close();
  const std::string text =
      "1234567\r\n     A\r\n" + std::string(70, ' ') + "B\r\n" + std::string(262, 'y') + "    C";
  EXPECT_EQ(report.file(), completedReport(text));
}

struct RecordCase {
  std::size_t textSize;
  std::size_t fileSize;
};

TEST(ReportSink, RecordsEndWithTheEndByteAndZeroFiller) {
  const RecordCase cases[] = {
      {0, kRecordSize},
      {1, kRecordSize},
      // The end byte completes the record: no filler.
      {kRecordSize - 1, kRecordSize},
      // Text up to the boundary: the end byte begins a record of its own.
      {kRecordSize, 2 * kRecordSize},
      {2 * kRecordSize - 1, 2 * kRecordSize},
      {2 * kRecordSize, 3 * kRecordSize},
      {1000, 8 * kRecordSize},
  };
  for (const std::size_t recordsPerWrite : {std::size_t{1}, std::size_t{3}, std::size_t{256}}) {
    for (const RecordCase& c : cases) {
      Report report(recordsPerWrite);
      const std::string text(c.textSize, 'r');
      EXPECT_EQ(report.sink->writeText(text), std::nullopt);
      EXPECT_EQ(report.sink->close(), std::nullopt);
      EXPECT_FALSE(report.sink->isOpen());
      EXPECT_EQ(report.file().size(), c.fileSize);
      EXPECT_EQ(report.file(), completedReport(text))
          << c.textSize << " bytes of text, " << recordsPerWrite << " records per write";
      EXPECT_EQ(report.fs.openHandles(), 0);
    }
  }
}

TEST(ReportSink, TextInSmallPiecesGivesTheSameFileWhateverTheBatch) {
  // Pieces that fill the buffer exactly, cross its end, and run over several batches.
  for (const std::size_t length : {kRecordSize - 1, 3 * kRecordSize, std::size_t{40000}}) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('A' + i % 26));
    for (const std::size_t recordsPerWrite : {std::size_t{1}, std::size_t{3}, std::size_t{256}}) {
      Report report(recordsPerWrite);
      for (std::size_t at = 0; at < text.size(); at += 32) {
        EXPECT_EQ(report.sink->writeText(text.substr(at, 32)), std::nullopt);
      }
      EXPECT_EQ(report.sink->close(), std::nullopt);
      EXPECT_EQ(report.file(), completedReport(text))
          << length << " bytes of text, " << recordsPerWrite << " records per write";
    }
  }
}

TEST(ReportSink, FullRecordGoesOutOnlyWhenAnotherByteFollows) {
  Report report(1);
  report.sink->writeText(std::string(kRecordSize, 'a'));
  EXPECT_EQ(report.file(), "");
  report.sink->writeText("b");
  EXPECT_EQ(report.file(), std::string(kRecordSize, 'a'));
  report.sink->endLine();
  EXPECT_EQ(report.file().size(), kRecordSize);
}

TEST(ReportSink, WriteFailureAbandonsTheFile) {
  Report report(1);
  report.sink->writeText(std::string(200, 'a'));
  report.failWrite(0, FsError::kDiskFull);
  const auto failure = report.sink->writeText(std::string(100, 'b'));
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->operation, Failure::Operation::kWriteReport);
  EXPECT_EQ(failure->error, FsError::kDiskFull);
  EXPECT_FALSE(report.sink->isOpen());
  EXPECT_EQ(report.fs.openHandles(), 0);
  // The file keeps the record written before; nothing more reaches it, not even the end byte.
  EXPECT_EQ(report.file(), std::string(kRecordSize, 'a'));
  EXPECT_EQ(report.sink->writeText("more"), std::nullopt);
  EXPECT_EQ(report.sink->endLine(), std::nullopt);
  EXPECT_EQ(report.sink->close(), std::nullopt);
  EXPECT_EQ(report.file(), std::string(kRecordSize, 'a'));
  EXPECT_EQ(report.fs.log().back(), MemoryFileSystem::Op::kCloseReport);
}

TEST(ReportSink, FailedWriteOfSeveralRecordsKeepsTheWholeRecordsThatReachedTheFile) {
  Report report(4);
  report.sink->writeText(std::string(512, 'a'));
  report.failWrite(0, FsError::kMedia, 300);
  EXPECT_TRUE(report.sink->writeText("b").has_value());
  EXPECT_EQ(report.file(), std::string(2 * kRecordSize, 'a'));
}

TEST(ReportSink, FailureOfTheLastRecordLeavesOutTheEndByte) {
  Report report(1);
  report.sink->writeText(std::string(100, 'a'));
  report.failWrite(0, FsError::kWriteProtected);
  const auto failure = report.sink->close();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->error, FsError::kWriteProtected);
  EXPECT_EQ(report.file(), "");
  EXPECT_EQ(report.fs.openHandles(), 0);

  Report second(1);
  second.sink->writeText(std::string(130, 'a'));
  second.failWrite(0, FsError::kNotReady);
  EXPECT_EQ(second.sink->close()->error, FsError::kNotReady);
  EXPECT_EQ(second.file(), std::string(kRecordSize, 'a'));
}

TEST(ReportSink, FailureOfTheCloseIsReported) {
  Report report;
  report.sink->writeText("abc");
  report.failWrite(1, FsError::kDiskFull);  // the last record, then the close
  const auto failure = report.sink->close();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->operation, Failure::Operation::kWriteReport);
  EXPECT_EQ(failure->error, FsError::kDiskFull);
  EXPECT_EQ(report.file(), "abc\x1a" + zeros(124));
  EXPECT_EQ(report.fs.openHandles(), 0);
}

}  // namespace
}  // namespace kaltor
