#include "output/report_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fake_console.h"
#include "memory_file_system.h"
#include "report_bytes.h"

namespace kaltor {
namespace {

using testing::completedReport;
using testing::FakeConsole;
using testing::MemoryFileSystem;

const std::string kReport(kReportFileName);

std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}

struct Writer {
  explicit Writer(int width = 80) : console(width), screen(console), writer(screen, fs) {}
  // Creates the report and writes its heading; the screen record starts afterwards.
  void open() {
    EXPECT_EQ(writer.openReport(), std::nullopt);
    EXPECT_EQ(writer.writeHeading("MAIN.PRG"), std::nullopt);
  }
  const std::string& report() const { return fs.file(kReport); }

  MemoryFileSystem fs;
  FakeConsole console;
  ScreenSink screen;
  ReportWriter writer;
};

const std::string kHeading = "KALTOR utility scan\r\n\r\nMAIN.PRG\r\n";

TEST(ReportWriter, TreeOfASmallApplication) {
  Writer w;
  w.open();
  ReportWriter& r = w.writer;
  r.writeItem(1, "MENU.PRG");
  r.endItemLine();
  r.writeItem(2, "ENTRY.FMT");
  r.endItemLine();
  r.writeItem(1, "BACKUP.PRG");
  r.appendText(" (file not found)");
  r.endItemLine();
  r.writeItem(1, "SALES.FRM");
  r.endItemLine();
  r.writeItem(1, "LIB.PRG");
  r.appendText(" (PROC) ");
  r.endItemLine();
  r.writeItem(2, "ADDREC");
  r.appendText(" (PROC)");
  r.writeItem(2, "LIST.FRM");
  r.appendText(" (file not found)");
  r.endItemLine();
  r.writeItem(2, "DELREC");
  r.appendText(" (PROC)");
  EXPECT_EQ(r.closeReport(), std::nullopt);
  r.endRun();

  std::string text =
      "KALTOR utility scan\r\n"
      "\r\n"
      "MAIN.PRG\r\n"
      "     MENU.PRG\r\n"
      "          ENTRY.FMT\r\n"
      "     BACKUP.PRG (file not found)\r\n"
      "     SALES.FRM\r\n"
      "     LIB.PRG (PROC) \r\n"
      "          ADDREC (PROC)\r\n"
      "          LIST.FRM (file not found)\r\n"
      "          DELREC (PROC)";
  ASSERT_EQ(text.size(), 226u);
  EXPECT_EQ(w.report(), text + '\x1a' + std::string(29, '\0'));

  EXPECT_EQ(w.console.text,
            "     MENU.PRG\n"
            "          ENTRY.FMT\n"
            "     BACKUP.PRG (file not found)\n"
            "     SALES.FRM\n"
            "     LIB.PRG (PROC) \n"
            "          ADDREC (PROC)\n"
            "          LIST.FRM (file not found)\n"
            "          DELREC (PROC)\n");
  EXPECT_EQ(w.screen.column(), 1);
  EXPECT_EQ(w.fs.openHandles(), 0);
}

TEST(ReportWriter, DeepestLevelOnEightyColumns) {
  Writer w;
  w.open();
  // Level 14 is column 71 in both sinks. Ten characters fill the screen line: the cursor
  // wraps, and the line end leaves an empty screen line.
  w.writer.writeItem(14, "ABCDEFGHIJ");
  w.writer.endItemLine();
  // Eleven go to the next screen line; the report keeps them behind the indentation.
  w.writer.writeItem(14, "ABCDEFGHIJK");
  w.writer.endItemLine();
  w.writer.closeReport();
  EXPECT_EQ(w.console.text, blanks(70) + "ABCDEFGHIJ\n\n" + blanks(70) + "\nABCDEFGHIJK\n");
  EXPECT_EQ(w.report(), completedReport(kHeading + blanks(70) + "ABCDEFGHIJ\r\n" + blanks(70) +
                                        "ABCDEFGHIJK\r\n"));
}

TEST(ReportWriter, MarkerThatDoesNotFitMovesOnTheScreenOnly) {
  Writer w;
  w.open();
  w.writer.writeItem(12, "ABCDEFGHIJ");  // columns 61 to 70
  w.writer.appendText(" (file not found)");
  w.writer.endItemLine();
  w.writer.writeItem(14, "PROCFILE1");  // columns 71 to 79
  w.writer.appendText(" (PROC) ");
  w.writer.endItemLine();
  w.writer.closeReport();
  EXPECT_EQ(w.console.text,
            blanks(60) + "ABCDEFGHIJ\n (file not found)\n" + blanks(70) + "PROCFILE1\n (PROC) \n");
  const std::string items =
      blanks(60) + "ABCDEFGHIJ (file not found)\r\n" + blanks(70) + "PROCFILE1 (PROC) \r\n";
  EXPECT_EQ(w.report(), completedReport(kHeading + items));
}

// Items written with their suffix in one call, and as the item and then appendText: the same
// screen, the same report, and the same failure where a write of the report fails. Many
// items of every level, some reaching the line's end, some with control bytes, fill the
// report's buffer many times over, so that the suffix also falls where a write must come.
TEST(ReportWriter, SuffixInTheSameCallWritesWhatAppendTextWould) {
  static const std::vector<std::string> kSuffixes = {"", " (PROC)", " (PROC) ", "\t(X)",
                                                     std::string(30, 's')};
  static const std::vector<std::string> kTexts = {
      "", "A.PRG", "ABCDEFGHIJ", "x\ry", std::string(9, 'n'), std::string(75, 'w')};
  for (const int width : {80, 40}) {
    for (int round = 0; round < 12; ++round) {
      // No failure, or one of the first writes of the report fails.
      const int failAt = round % 4 - 1;
      Writer together(width);
      Writer apart(width);
      together.open();
      apart.open();
      if (failAt >= 0) {
        together.fs.inject({together.fs.operations() + failAt, FsError::kDiskFull, 500});
        apart.fs.inject({apart.fs.operations() + failAt, FsError::kDiskFull, 500});
      }
      std::mt19937 random(static_cast<unsigned>(width + round));
      for (int item = 0; item < 4000; ++item) {
        const int level = 1 + static_cast<int>(random() % 14);
        const std::string& text = kTexts[random() % kTexts.size()];
        const std::string& suffix = kSuffixes[random() % kSuffixes.size()];
        const bool ends = random() % 3 != 0;
        auto one = together.writer.writeItem(level, text, suffix);
        if (!one && ends) one = together.writer.endItemLine();
        auto two = apart.writer.writeItem(level, text);
        if (!two) two = apart.writer.appendText(suffix);
        if (!two && ends) two = apart.writer.endItemLine();
        ASSERT_EQ(one.has_value(), two.has_value()) << "item " << item << ", width " << width;
        if (one) {
          EXPECT_EQ(one->operation, two->operation);
          EXPECT_EQ(one->error, two->error);
        }
        ASSERT_EQ(together.screen.column(), apart.screen.column()) << "item " << item;
      }
      together.writer.closeReport();
      apart.writer.closeReport();
      EXPECT_EQ(together.console.text, apart.console.text) << "width " << width;
      EXPECT_EQ(together.report(), apart.report()) << "width " << width;
    }
  }
}

TEST(ReportWriter, FortyColumnsFoldTheDeepLevels) {
  Writer w(40);
  w.open();
  w.writer.writeItem(7, "A");  // column 36
  w.writer.endItemLine();
  w.writer.writeItem(8, "B");  // column 41: 1 on the screen
  w.writer.endItemLine();
  w.writer.writeItem(14, "C");  // column 71: 31 on the screen
  w.writer.endItemLine();
  w.writer.closeReport();
  EXPECT_EQ(w.console.text, blanks(35) + "A\nB\n" + blanks(30) + "C\n");
  const std::string items = blanks(35) + "A\r\n" + blanks(40) + "B\r\n" + blanks(70) + "C\r\n";
  EXPECT_EQ(w.report(), completedReport(kHeading + items));
}

TEST(ReportWriter, OpenLineEndedByTheNextItem) {
  Writer w;
  w.open();
  // An empty procedure name: the marker follows the indentation.
  w.writer.writeItem(1, "");
  w.writer.appendText(" (PROC)");
  w.writer.writeItem(1, "Proc name error");
  w.writer.writeItem(1, "X.PRG");
  w.writer.endItemLine();
  w.writer.closeReport();
  const std::string items = "      (PROC)\r\n     Proc name error\r\n     X.PRG\r\n";
  EXPECT_EQ(w.report(), completedReport(kHeading + items));
  EXPECT_EQ(w.console.text, "      (PROC)\n     Proc name error\n     X.PRG\n");
}

TEST(ReportWriter, TabInANameIsNotCountedInTheReport) {
  Writer w;
  w.open();
  // On the screen the tab goes to column 17, right of the next item; in the report the
  // counter still stands at the item's column, so the next item follows on the same line.
  w.writer.writeItem(2, "\t");
  w.writer.writeItem(2, "X.PRG");
  w.writer.endItemLine();
  w.writer.closeReport();
  EXPECT_EQ(w.console.text, blanks(10) + blanks(6) + "\n" + blanks(10) + "X.PRG\n");
  const std::string items = blanks(10) + "\tX.PRG\r\n";
  EXPECT_EQ(w.report(), completedReport(kHeading + items));
}

TEST(ReportWriter, CounterWrapKeepsTheNextItemOnTheOpenLine) {
  Writer w;
  w.open();
  const std::string name(245, 'n');
  w.writer.writeItem(2, name);
  w.writer.appendText(" (PROC)");  // 262 characters: the counter stands at 6
  w.writer.writeItem(2, "X.PRG");
  w.writer.endItemLine();
  w.writer.closeReport();
  const std::string items = blanks(10) + name + " (PROC)" + blanks(4) + "X.PRG\r\n";
  EXPECT_EQ(w.report(), completedReport(kHeading + items));
  // The screen broke the name over its lines and starts the next item on a line of its own.
  EXPECT_EQ(w.console.text, blanks(10) + "\n" + name.substr(0, 80) + "\n" + name.substr(80, 80) +
                                "\n" + name.substr(160, 80) + "\n" + name.substr(240) +
                                " (PROC)\n" + blanks(10) + "X.PRG\n");
}

TEST(ReportWriter, EndRunCompletesAReportLeftOpen) {
  Writer w;
  w.open();
  w.writer.writeItem(1, "A.PRG");
  w.writer.endRun();
  EXPECT_EQ(w.report(), completedReport(kHeading + "     A.PRG"));
  EXPECT_EQ(w.console.text, "     A.PRG\n");
  EXPECT_EQ(w.fs.openHandles(), 0);
  // A closed report is never written again.
  w.writer.closeReport();
  w.writer.endRun();
  EXPECT_EQ(w.report().size(), kRecordSize);
  EXPECT_EQ(w.console.text, "     A.PRG\n\n");
}

TEST(ReportWriter, CreateFailure) {
  Writer w;
  w.fs.inject({0, FsError::kWriteProtected});
  const auto failure = w.writer.openReport();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->operation, Failure::Operation::kCreateReport);
  EXPECT_EQ(failure->error, FsError::kWriteProtected);
  EXPECT_FALSE(w.fs.hasFile(kReport));
  EXPECT_EQ(w.writer.writeHeading("MAIN.PRG"), std::nullopt);
  w.writer.endRun();
  EXPECT_FALSE(w.fs.hasFile(kReport));
  EXPECT_EQ(w.console.text, "\n");
}

// Items of 32 bytes each until the writer's first write of records has failed; that failure.
std::optional<Failure> writeItemsUntilFailure(Writer& w, int* items) {
  for (*items = 0;; ++*items) {
    if (auto failure = w.writer.writeItem(1, "ITEM.PRG")) return failure;
    if (auto failure = w.writer.appendText(" (file not found)")) return failure;
    if (auto failure = w.writer.endItemLine()) return failure;
  }
}

TEST(ReportWriter, WriteFailureClosesTheReportWithTheWholeRecords) {
  Writer w;
  w.open();
  // The first write of records fails after 1000 bytes have reached the medium.
  w.fs.inject({w.fs.operations(), FsError::kDiskFull, 1000});
  int items = 0;
  const auto failure = writeItemsUntilFailure(w, &items);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->operation, Failure::Operation::kWriteReport);
  EXPECT_EQ(failure->error, FsError::kDiskFull);
  EXPECT_EQ(w.report().size(), 7 * kRecordSize);
  EXPECT_EQ(w.fs.openHandles(), 0);

  // The screen got the piece that the report lacks.
  const std::string line = "     ITEM.PRG (file not found)\n";
  const std::size_t shown = w.console.text.size();
  EXPECT_GT(shown, static_cast<std::size_t>(items) * line.size());

  // The report is closed: nothing more reaches the file, and ending the run writes the
  // screen's line end alone.
  const int operations = w.fs.operations();
  EXPECT_EQ(w.writer.writeItem(1, "MORE.PRG"), std::nullopt);
  EXPECT_EQ(w.writer.endItemLine(), std::nullopt);
  EXPECT_EQ(w.writer.closeReport(), std::nullopt);
  w.writer.endRun();
  EXPECT_EQ(w.fs.operations(), operations);
  EXPECT_EQ(w.report().size(), 7 * kRecordSize);
  EXPECT_EQ(w.fs.log().back(), MemoryFileSystem::Op::kCloseReport);
}

TEST(ReportWriter, FailureOfTheLastRecordIsReturnedByTheClose) {
  Writer w;
  w.open();
  EXPECT_EQ(w.writer.writeItem(1, "A.PRG"), std::nullopt);
  w.fs.inject({w.fs.operations(), FsError::kNotReady});
  const auto failure = w.writer.closeReport();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->operation, Failure::Operation::kWriteReport);
  EXPECT_EQ(failure->error, FsError::kNotReady);
  EXPECT_EQ(w.report(), "");
  w.writer.endRun();
  EXPECT_EQ(w.report(), "");
  EXPECT_EQ(w.fs.openHandles(), 0);
}

}  // namespace
}  // namespace kaltor
