// Fails every file-system operation of a whole run, one at a time and with every kind of
// failure, and checks that the run does what a failure at that point calls for.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "failure_table.h"
#include "fake_console.h"
#include "memory_file_system.h"
#include "session/scan_session.h"

namespace kaltor {
namespace {

using testing::MemoryFileSystem;
using Op = MemoryFileSystem::Op;

const std::string kReportName = "KALTOR.TXT";
const std::string kOldReport(3 * kRecordSize, 'o');

// An order-entry application: calls, missing programs, forms and formats that exist and
// that don't, a procedure file, and enough listed forms for a report of many records.
std::map<std::string, std::string> application() {
  std::map<std::string, std::string> files;
  files["MAIN.PRG"] =
      "* MAIN.PRG -- order entry\r\n"
      "SET TALK OFF\r\n"
      "DO MENU\r\n"
      "DO BACKUP\r\n"
      "REPORT FORM SALES TO PRINT\r\n"
      "REPORT FORM LIST\r\n"
      "SET PROCEDURE TO LIB\r\n"
      "DO OPENDB\r\n"
      "CLOSE PROCEDURE\r\n"
      "DO REPORTS\r\n"
      "RETURN\r\n";
  files["MENU.PRG"] =
      "SET FORMAT TO ENTRY\r\n"
      "DO WHILE .T.\r\n"
      "  DO CASE\r\n"
      "    DO ORDERS WITH 1\r\n"
      "  ENDCASE\r\n"
      "ENDDO\r\n"
      "RETURN\r\n";
  files["ORDERS.PRG"] = "SET FORMAT TO ORDERS\r\nREPORT FORM ORDERS\r\nRETURN";
  // A procedure file of many procedures with long names: a report of several records.
  std::string library =
      "PROCEDURE ADDREC\r\n"
      "REPORT FORM LABELS\r\n"
      "DO READKEYS\r\n"
      "PROCEDURE DELREC\r\n"
      "RETURN\r\n";
  for (int i = 0; i < 260; ++i) {
    library += "PROCEDURE P" + std::to_string(100 + i) + "_" + std::string(230, 'A' + i % 26) +
               "\r\n  RETURN\r\n";
    if (i % 20 == 0) {
      const std::string form = "F" + std::to_string(i);
      library += "  REPORT FORM " + form + " TO PRINT\r\n";
      if (i % 40 == 0) files[form + ".FRM"] = "form";
    }
  }
  files["LIB.PRG"] = library + "\x1a";
  files["REPORTS.PRG"] =
      "REPORT FORM MONTHLY\r\n"
      "REPORT FORM YEARLY\r\n"
      "SET FORMAT TO SCREEN\r\n"
      "DO PRINTER\r\n";
  files["MONTHLY.FRM"] = "form";
  files["PRINTER.PRG"] = "";
  files["SALES.FRM"] = "form";
  files["LABELS.FRM"] = "form";
  files["ENTRY.FMT"] = "format";
  files[kReportName] = kOldReport;
  return files;
}

struct SessionRun {
  std::string screen;
  std::optional<std::string> report;
  std::vector<Op> log;
  std::vector<std::string> opened;
  std::vector<std::size_t> writeSizes;
  int openHandles = 0;
  RunEnd end = RunEnd::kCompleted;
};

SessionRun runSession(std::optional<MemoryFileSystem::Injection> injection,
                      const std::string& missing = "") {
  auto fs = std::make_unique<MemoryFileSystem>();
  for (const auto& [path, content] : application()) {
    if (path != missing) fs->addFile(path, content);
  }
  fs->setReadChunk(4096);
  if (injection) fs->inject(*injection);
  auto console = std::make_unique<testing::FakeConsole>();
  MemoryFileSystem& files = *fs;
  testing::FakeConsole& screen = *console;
  Platform platform;
  platform.fileSystem = std::move(fs);
  platform.console = std::move(console);
  platform.keyboard =
      std::make_unique<testing::ScriptedKeyboard>(std::initializer_list<std::string>{"", "MAIN"});
  const RunEnd end = ScanSession(platform).run();

  SessionRun run;
  run.screen = screen.text;
  if (files.hasFile(kReportName)) run.report = files.file(kReportName);
  run.log = files.log();
  run.opened = files.opened();
  run.writeSizes = files.writeSizes();
  run.openHandles = files.openHandles();
  run.end = end;
  return run;
}

struct Kind {
  const char* name;
  FsError error;
  bool shortWrite = false;
};

const Kind kKinds[] = {
    {"not found", FsError::kNotFound},
    {"not ready", FsError::kNotReady},
    {"write protected", FsError::kWriteProtected},
    {"disk full", FsError::kDiskFull},
    {"media error", FsError::kMedia},
    {"short write", FsError::kDiskFull, true},
};

// Bytes of a short write that still reach the medium: three whole records and a part.
constexpr std::size_t kShortWriteBytes = 3 * kRecordSize + 77;

const char* opName(Op op) {
  switch (op) {
    case Op::kOpen:
      return "open";
    case Op::kRead:
      return "read";
    case Op::kCloseSource:
      return "close source";
    case Op::kRemoveReport:
      return "remove report";
    case Op::kCreateReport:
      return "create report";
    case Op::kWriteReport:
      return "write report";
    case Op::kCloseReport:
      return "close report";
  }
  return "?";
}

// The message that a failure of `op` with `error` must show, from the table of messages.
std::string fatalMessage(Op op, FsError error) {
  switch (op) {
    case Op::kRemoveReport:
    case Op::kCreateReport:
      return testing::tableMessage(Failure::Operation::kCreateReport, error);
    case Op::kWriteReport:
    case Op::kCloseReport:
      return testing::tableMessage(Failure::Operation::kWriteReport, error);
    default:
      return testing::tableMessage(Failure::Operation::kReadSource, error);
  }
}

// The text of a completed report: everything before its end byte, which must be followed
// by zero filler to the end of its record.
std::string completedText(const std::string& report) {
  EXPECT_EQ(report.size() % kRecordSize, 0u);
  const std::size_t end = report.find('\x1a');
  if (end == std::string::npos) {
    ADD_FAILURE() << "no end byte";
    return report;
  }
  EXPECT_LT(report.size() - end - 1, kRecordSize);
  EXPECT_TRUE(std::all_of(report.begin() + end + 1, report.end(), [](char c) { return c == 0; }))
      << "filler is not zero";
  return report.substr(0, end);
}

class FaultInjection : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { clean_ = new SessionRun(runSession(std::nullopt)); }
  static void TearDownTestSuite() {
    delete clean_;
    clean_ = nullptr;
  }

  // The screen of a run ended by a fatal failure: what the clean run showed up to that
  // point, then a line end, the message, a line end and the run's last line end.
  static void expectFatalScreen(const SessionRun& run, const std::string& message) {
    EXPECT_EQ(run.end, RunEnd::kFatalFailure);
    const std::string tail = "\n" + message + "\n\n";
    ASSERT_TRUE(run.screen.ends_with(tail))
        << "screen ends: " << run.screen.substr(run.screen.size() - 60);
    const std::string before = run.screen.substr(0, run.screen.size() - tail.size());
    EXPECT_TRUE(clean_->screen.starts_with(before)) << "the screen before the message differs";
  }

  // After a fatal failure the run only closes what is open and completes the report.
  static void expectEndsAtOnce(const SessionRun& run, std::size_t failed) {
    for (std::size_t i = failed + 1; i < run.log.size(); ++i) {
      EXPECT_TRUE(run.log[i] == Op::kCloseSource || run.log[i] == Op::kCloseReport ||
                  run.log[i] == Op::kWriteReport)
          << "operation " << i << " (" << opName(run.log[i]) << ") after the failure";
    }
  }

  static SessionRun* clean_;
};

SessionRun* FaultInjection::clean_ = nullptr;

TEST_F(FaultInjection, CleanRunIsTheReference) {
  const SessionRun& clean = *clean_;
  EXPECT_EQ(clean.openHandles, 0);
  EXPECT_EQ(clean.end, RunEnd::kCompleted);
  ASSERT_TRUE(clean.report);
  const std::string text = completedText(*clean.report);
  EXPECT_TRUE(text.starts_with("KALTOR utility scan\r\n\r\nMAIN.PRG\r\n     MENU.PRG\r\n"));
  EXPECT_NE(text.find("     BACKUP.PRG (file not found)\r\n"), std::string::npos);
  EXPECT_NE(text.find("          ADDREC (PROC)\r\n"), std::string::npos);
  // Each path is opened once, so a failed open is the same as that file missing.
  const std::set<std::string> distinct(clean.opened.begin(), clean.opened.end());
  EXPECT_EQ(distinct.size(), clean.opened.size());
  // Several writes, so that a failure can fall between them.
  EXPECT_GE(std::count(clean.log.begin(), clean.log.end(), Op::kWriteReport), 3);
  EXPECT_GE(std::count(clean.log.begin(), clean.log.end(), Op::kRead), 20);
}

TEST_F(FaultInjection, EveryOperationFailsEveryWay) {
  const SessionRun& clean = *clean_;
  const std::string cleanText = completedText(*clean.report);
  std::map<std::string, SessionRun> withoutFile;  // the run with one file missing, by path
  int runs = 0;
  int openIndex = -1;

  for (std::size_t op = 0; op < clean.log.size(); ++op) {
    const Op what = clean.log[op];
    if (what == Op::kOpen) ++openIndex;
    for (const Kind& kind : kKinds) {
      if (kind.shortWrite && what != Op::kWriteReport) continue;
      SCOPED_TRACE(std::string(opName(what)) + " #" + std::to_string(op) + ", " + kind.name);
      MemoryFileSystem::Injection injection{static_cast<int>(op), kind.error};
      if (kind.shortWrite) injection.bytesWritten = kShortWriteBytes;
      const SessionRun run = runSession(injection);
      ++runs;

      EXPECT_EQ(run.openHandles, 0) << "a file was left open";
      ASSERT_GT(run.log.size(), op);
      ASSERT_EQ(run.log[op], what) << "the run went another way before the failure";

      switch (what) {
        case Op::kOpen: {
          // Any failed open counts as a missing file: the start file's not-found message,
          // or the marker behind the item, and the scan goes on.
          const std::string& path = clean.opened[static_cast<std::size_t>(openIndex)];
          auto found = withoutFile.find(path);
          if (found == withoutFile.end()) {
            found = withoutFile.emplace(path, runSession(std::nullopt, path)).first;
          }
          EXPECT_EQ(run.end, RunEnd::kCompleted);
          EXPECT_EQ(run.screen, found->second.screen);
          EXPECT_EQ(run.report, found->second.report);
          if (openIndex == 0) {
            EXPECT_TRUE(run.screen.ends_with("\nMAIN.PRG not found.....\n\n"));
            EXPECT_EQ(run.report, kOldReport) << "the old report was touched";
            EXPECT_EQ(run.log.size(), 1u);
          } else {
            ASSERT_TRUE(run.report);
            // The item's line ends with the marker (after " (PROC) " for a procedure file).
            const std::size_t item = run.report->find(path + " ");
            ASSERT_NE(item, std::string::npos);
            const std::size_t end = run.report->find("\r\n", item);
            EXPECT_TRUE(run.report->substr(item, end - item).ends_with(" (file not found)"));
          }
          break;
        }
        case Op::kRead:
        case Op::kCloseSource: {
          expectFatalScreen(run, fatalMessage(what, kind.error));
          expectEndsAtOnce(run, op);
          ASSERT_TRUE(run.report);
          const std::string text = completedText(*run.report);
          EXPECT_TRUE(cleanText.starts_with(text)) << "the report is no prefix of the clean one";
          EXPECT_TRUE(text.starts_with("KALTOR utility scan\r\n\r\nMAIN.PRG\r\n"));
          break;
        }
        case Op::kRemoveReport:
        case Op::kCreateReport: {
          expectFatalScreen(run, fatalMessage(what, kind.error));
          // A removal that finds no entry goes on to the creation, which then fails.
          const bool removalFoundNothing =
              what == Op::kRemoveReport && kind.error == FsError::kNotFound;
          if (removalFoundNothing) {
            EXPECT_EQ(run.log[op + 1], Op::kCreateReport);
          }
          expectEndsAtOnce(run, op + (removalFoundNothing ? 1 : 0));
          EXPECT_EQ(std::count(run.log.begin(), run.log.end(), Op::kWriteReport), 0);
          if (what == Op::kRemoveReport) {
            EXPECT_EQ(run.report, kOldReport) << "a failed removal changed the old report";
          } else {
            EXPECT_FALSE(run.report) << "a report that was never created exists";
          }
          break;
        }
        case Op::kWriteReport: {
          expectFatalScreen(run, fatalMessage(what, kind.error));
          expectEndsAtOnce(run, op);
          // Only whole records written before the failure stay, the same as the clean run's.
          std::size_t before = 0;
          for (std::size_t i = 0; i + 1 < run.writeSizes.size(); ++i) before += run.writeSizes[i];
          const std::size_t reached =
              kind.shortWrite ? std::min(kShortWriteBytes, run.writeSizes.back()) : 0;
          const std::size_t whole = (before + reached) / kRecordSize * kRecordSize;
          ASSERT_TRUE(run.report);
          EXPECT_EQ(*run.report, clean.report->substr(0, whole));
          EXPECT_EQ(std::count(run.log.begin() + static_cast<long>(op) + 1, run.log.end(),
                               Op::kWriteReport),
                    0)
              << "the report was written again after the failure";
          break;
        }
        case Op::kCloseReport:
          expectFatalScreen(run, fatalMessage(what, kind.error));
          expectEndsAtOnce(run, op);
          EXPECT_EQ(run.report, clean.report) << "a failed close lost what was written";
          break;
      }
      if (HasFailure()) return;  // one broken point is enough to read
    }
  }
  std::cout << "[ faults   ] " << runs << " injected faults over " << clean.log.size()
            << " operations\n";
}

}  // namespace
}  // namespace kaltor
