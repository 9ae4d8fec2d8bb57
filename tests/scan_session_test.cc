#include "session/scan_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "failure_table.h"
#include "fake_console.h"
#include "memory_file_system.h"
#include "report_bytes.h"

namespace kaltor {
namespace {

using testing::completedReport;
using testing::FakeConsole;
using testing::MemoryFileSystem;
using testing::ScriptedKeyboard;
using Op = MemoryFileSystem::Op;

const std::string kHelp =
    "KALTOR version 3.0 (PC-DOS)\n"
    "\n"
    "dBase III utility program to generate a indenture tree of\n"
    "programs for an overall system.\n"
    "\n"
    "KALTOR will only scan for files on the specified drive unless\n"
    "the (DO) filenames are preceeded with a drive spec within the\n"
    "dBase source (.prg) file.\n"
    "\n"
    "Procedure files are supported.\n"
    "\n"
    "Types of files reported are :  .prg, .frm, .fmt\n"
    "\n"
    "A text file (KALTOR.TXT) is created to reflect the scan.\n"
    "\n"
    "\n";
const std::string kDrivePrompt = "Enter logical drive to scan :";
const std::string kStartPrompt = "Enter filename where scan is to start :";
const std::string kReport = "KALTOR.TXT";
const std::string kOldReport = "an earlier report";

// The scripted keyboard, noting for each answer whether the screen had been flushed first.
class WatchedKeyboard : public Keyboard {
 public:
  WatchedKeyboard(FakeConsole& console, const std::vector<std::string>& answers)
      : console_(console), answers_(answers) {}
  Answer readAnswer(std::string_view prompt, AnswerEcho& echo) override {
    prompts.emplace_back(prompt);
    flushedBeforeAnswer.push_back(console_.flushedAt == console_.text.size());
    return answers_.readAnswer(prompt, echo);
  }
  std::vector<std::string> prompts;
  std::vector<bool> flushedBeforeAnswer;

 private:
  FakeConsole& console_;
  ScriptedKeyboard answers_;
};

// One run of the session on a memory file system.
struct SessionRun {
  explicit SessionRun(const std::vector<std::string>& answers) {
    auto fileSystem = std::make_unique<MemoryFileSystem>();
    auto console = std::make_unique<FakeConsole>();
    fs = fileSystem.get();
    screen = console.get();
    auto keys = std::make_unique<WatchedKeyboard>(*console, answers);
    keyboard = keys.get();
    platform.fileSystem = std::move(fileSystem);
    platform.console = std::move(console);
    platform.keyboard = std::move(keys);
  }

  void run() {
    end = ScanSession(platform).run();
    // Every way out: all output shown, every file closed, the last output a line end.
    EXPECT_EQ(screen->flushedAt, screen->text.size());
    EXPECT_EQ(fs->openHandles(), 0);
    EXPECT_TRUE(screen->text.ends_with('\n'));
    for (const bool flushed : keyboard->flushedBeforeAnswer) EXPECT_TRUE(flushed);
  }

  // The screen after the help text.
  std::string dialogue() const {
    const std::string start = "<CLEAR>" + kHelp;
    EXPECT_TRUE(screen->text.starts_with(start));
    return screen->text.substr(std::min(start.size(), screen->text.size()));
  }

  // The number of the n-th operation of kind `op` (from 0) in the log of this run.
  int operationNumber(Op op, int n) const {
    const int number = fs->operationNumber(op, n);
    if (number < 0) ADD_FAILURE() << "no such operation";
    return number;
  }

  Platform platform;
  RunEnd end = RunEnd::kCompleted;
  MemoryFileSystem* fs;
  FakeConsole* screen;
  WatchedKeyboard* keyboard;
};

TEST(ScanSession, EmptyStartFile) {
  SessionRun r({"", "MAIN"});
  r.fs->addFile("MAIN.PRG", "");
  r.fs->addFile(kReport, std::string(1000, 'o'));
  r.run();
  EXPECT_EQ(r.screen->text, "<CLEAR>" + kHelp + kDrivePrompt + "\n" + kStartPrompt + "MAIN\n\n");
  EXPECT_EQ(r.fs->file(kReport), completedReport("KALTOR utility scan\r\n\r\nMAIN.PRG\r\n"));
  EXPECT_EQ(r.end, RunEnd::kCompleted);
  EXPECT_EQ(r.keyboard->prompts, (std::vector<std::string>{kDrivePrompt, kStartPrompt}));
  // The start file is open before the report is created.
  EXPECT_EQ(r.fs->log(),
            (std::vector<Op>{Op::kOpen, Op::kRemoveReport, Op::kCreateReport, Op::kRead,
                             Op::kCloseSource, Op::kWriteReport, Op::kCloseReport}));
}

TEST(ScanSession, DrivePrefixGoesBeforeTheStartFileOnly) {
  SessionRun r({"B", "main.x"});
  r.fs->addFile("B:main.PRG", "DO MENU\r\n");
  r.fs->addFile("B:MENU.PRG", "");
  r.run();
  EXPECT_EQ(r.dialogue(), kDrivePrompt + "B\n" + kStartPrompt + "main.x\n     MENU.PRG\n\n");
  EXPECT_EQ(r.fs->opened(), (std::vector<std::string>{"B:main.PRG", "B:MENU.PRG"}));
  EXPECT_EQ(r.fs->file(kReport),
            completedReport("KALTOR utility scan\r\n\r\nB:main.PRG\r\n     MENU.PRG\r\n"));
}

TEST(ScanSession, EndsWithoutTouchingAFile) {
  struct Case {
    std::vector<std::string> answers;
    std::string dialogue;
  };
  const Case cases[] = {
      {{"\x03", "MAIN"}, kDrivePrompt + "\n*Break*\n"},
      {{"C", "\x03"}, kDrivePrompt + "C\n" + kStartPrompt + "\n*Break*\n"},
      // An empty second answer: the prompt's line, then one empty line.
      {{"C", ""}, kDrivePrompt + "C\n" + kStartPrompt + "\n\n"},
      // No input at all gives two empty answers.
      {{}, kDrivePrompt + "\n" + kStartPrompt + "\n\n"},
  };
  for (const Case& c : cases) {
    SessionRun r(c.answers);
    r.fs->addFile("MAIN.PRG", "DO MENU\r\n");
    r.fs->addFile(kReport, kOldReport);
    r.run();
    EXPECT_EQ(r.dialogue(), c.dialogue);
    EXPECT_EQ(r.fs->operations(), 0);
    EXPECT_EQ(r.fs->file(kReport), kOldReport);
    EXPECT_EQ(r.end, RunEnd::kCompleted);
  }
}

TEST(ScanSession, StartFileNotFound) {
  struct Case {
    std::string drive;
    std::string name;
    std::string message;
  };
  const std::string n60(60, 'N');
  const std::string n61(61, 'N');
  const std::string n62(62, 'N');
  const std::string n90(90, 'N');
  const Case cases[] = {
      {"C", "MAIN", "C:MAIN.PRG not found.....\n"},
      {"", n60, n60 + ".PRG not found.....\n"},
      // A start path of 65 characters leaves 15 columns, just enough: the cursor wraps.
      {"", n61, n61 + ".PRG not found.....\n\n"},
      {"", n62, n62 + ".PRG\n not found.....\n"},
      {"", n90, n90.substr(0, 80) + "\n" + n90.substr(80) + ".PRG not found.....\n"},
  };
  for (const Case& c : cases) {
    SessionRun r({c.drive, c.name});
    r.fs->addFile(kReport, kOldReport);
    r.run();
    const std::string dialogue = r.dialogue();
    EXPECT_TRUE(dialogue.ends_with("\n" + c.message + "\n")) << dialogue;
    EXPECT_EQ(r.fs->log(), std::vector<Op>{Op::kOpen});
    EXPECT_EQ(r.fs->file(kReport), kOldReport);
    EXPECT_EQ(r.end, RunEnd::kCompleted);
  }
}

TEST(ScanSession, StartFileThatFailsToOpenForAnyReason) {
  for (const FsError error : {FsError::kNotReady, FsError::kMedia, FsError::kOther}) {
    SessionRun r({"", "MAIN"});
    r.fs->addFile("MAIN.PRG", "DO MENU\r\n");
    r.fs->inject({0, error});
    r.run();
    EXPECT_TRUE(r.dialogue().ends_with(kStartPrompt + "MAIN\nMAIN.PRG not found.....\n\n"));
    EXPECT_FALSE(r.fs->hasFile(kReport));
  }
}

const std::string kStartFile = "DO ONE\r\nDO TWO\r\n";
const std::string kHeading = "KALTOR utility scan\r\n\r\nMAIN.PRG\r\n";
const std::string kItems = "     ONE.PRG (file not found)\r\n     TWO.PRG (file not found)\r\n";
const std::string kScreenItems = "     ONE.PRG (file not found)\n     TWO.PRG (file not found)\n";

// A run on kStartFile whose n-th operation of kind `op` fails with `error`.
SessionRun runFailing(Op op, int n, FsError error, std::size_t bytesWritten = 0,
                      const std::string& startFile = kStartFile) {
  SessionRun clean({"", "MAIN"});
  clean.fs->addFile("MAIN.PRG", startFile);
  clean.run();
  EXPECT_EQ(clean.end, RunEnd::kCompleted);
  SessionRun r({"", "MAIN"});
  r.fs->addFile("MAIN.PRG", startFile);
  r.fs->inject({clean.operationNumber(op, n), error, bytesWritten});
  r.run();
  // A fatal failure leaves the report unfinished, and the caller is told so.
  EXPECT_EQ(r.end, RunEnd::kFatalFailure);
  return r;
}

// The failures of `operation` that end a run, with their messages from the table.
struct FatalCase {
  FsError error;
  std::string message;
};
std::vector<FatalCase> fatalCases(Failure::Operation operation,
                                  std::initializer_list<FsError> errors) {
  std::vector<FatalCase> cases;
  for (const FsError error : errors) {
    cases.push_back({error, testing::tableMessage(operation, error)});
    EXPECT_FALSE(cases.back().message.empty());
  }
  return cases;
}

TEST(ScanSession, ReportThatCannotBeCreated) {
  for (const FatalCase& c :
       fatalCases(Failure::Operation::kCreateReport,
                  {FsError::kOther, FsError::kDiskFull, FsError::kWriteProtected,
                   FsError::kNotReady, FsError::kMedia})) {
    SessionRun r = runFailing(Op::kCreateReport, 0, c.error);
    EXPECT_EQ(r.dialogue(), kDrivePrompt + "\n" + kStartPrompt + "MAIN\n\n" + c.message + "\n\n");
    EXPECT_FALSE(r.fs->hasFile(kReport));
    // Nothing is read; the start file is closed at the end.
    EXPECT_EQ(r.fs->log(),
              (std::vector<Op>{Op::kOpen, Op::kRemoveReport, Op::kCreateReport, Op::kCloseSource}));
  }
}

TEST(ScanSession, ReportThatCannotBeWrittenOrClosed) {
  for (const FatalCase& c : fatalCases(Failure::Operation::kWriteReport,
                                       {FsError::kDiskFull, FsError::kWriteProtected,
                                        FsError::kNotReady, FsError::kMedia, FsError::kOther})) {
    // The report's only record: nothing reaches the file.
    SessionRun write = runFailing(Op::kWriteReport, 0, c.error);
    EXPECT_EQ(write.dialogue(), kDrivePrompt + "\n" + kStartPrompt + "MAIN\n" + kScreenItems +
                                    "\n" + c.message + "\n\n");
    EXPECT_EQ(write.fs->file(kReport), "");
    EXPECT_EQ(write.fs->log().back(), Op::kCloseReport);

    // The close after the last record: the report is whole.
    SessionRun close = runFailing(Op::kCloseReport, 0, c.error);
    EXPECT_EQ(close.dialogue(), write.dialogue());
    EXPECT_EQ(close.fs->file(kReport), completedReport(kHeading + kItems));
  }
}

TEST(ScanSession, FailedWriteKeepsTheWholeRecordsWrittenBefore) {
  // Enough items for the report to be written in two parts.
  std::string startFile;
  for (int i = 0; i < 1500; ++i) startFile += "DO X\r\n";
  SessionRun clean({"", "MAIN"});
  clean.fs->addFile("MAIN.PRG", startFile);
  clean.run();
  const std::string& whole = clean.fs->file(kReport);
  ASSERT_GT(whole.size(), 40000u);
  ASSERT_EQ(clean.operationNumber(Op::kWriteReport, 1), clean.fs->operations() - 2);

  // The first part fails after 5000 bytes: 39 whole records stay.
  SessionRun r = runFailing(Op::kWriteReport, 0, FsError::kDiskFull, 5000, startFile);
  EXPECT_EQ(r.fs->file(kReport), whole.substr(0, 39 * kRecordSize));
  const std::string dialogue = r.dialogue();
  EXPECT_TRUE(dialogue.ends_with("\nDisk full\n\n")) << dialogue.substr(dialogue.size() - 80);
  // The scan stopped at the failure.
  EXPECT_LT(dialogue.size(), clean.dialogue().size() - 1000);

  // The last part fails: the first part is all the file holds.
  SessionRun last = runFailing(Op::kWriteReport, 1, FsError::kMedia, 0, startFile);
  EXPECT_EQ(last.fs->file(kReport), whole.substr(0, 256 * kRecordSize));
  EXPECT_TRUE(last.dialogue().ends_with("X.PRG (file not found)\n\nDisk Media Error\n\n"));
}

TEST(ScanSession, SourceThatCannotBeReadOrClosed) {
  for (const FatalCase& c : fatalCases(Failure::Operation::kReadSource,
                                       {FsError::kNotReady, FsError::kMedia, FsError::kOther})) {
    // The first read: the report keeps its heading and is completed at the end.
    SessionRun first = runFailing(Op::kRead, 0, c.error);
    EXPECT_EQ(first.dialogue(),
              kDrivePrompt + "\n" + kStartPrompt + "MAIN\n\n" + c.message + "\n\n");
    EXPECT_EQ(first.fs->file(kReport), completedReport(kHeading));

    // The read that finds the end, after both items.
    SessionRun end = runFailing(Op::kRead, 1, c.error);
    EXPECT_EQ(end.dialogue(), kDrivePrompt + "\n" + kStartPrompt + "MAIN\n" + kScreenItems + "\n" +
                                  c.message + "\n\n");
    EXPECT_EQ(end.fs->file(kReport), completedReport(kHeading + kItems));

    // Closing the ended start file.
    SessionRun close = runFailing(Op::kCloseSource, 0, c.error);
    EXPECT_EQ(close.dialogue(), end.dialogue());
    EXPECT_EQ(close.fs->file(kReport), completedReport(kHeading + kItems));
  }
}

TEST(ScanSession, ProbeThatCannotBeClosed) {
  // The failed close ends the run at once: the form's line is not ended in the report.
  const std::string startFile = "REPORT FORM SALES\r\nDO NEXT\r\n";
  SessionRun clean({"", "MAIN"});
  clean.fs->addFile("MAIN.PRG", startFile);
  clean.fs->addFile("SALES.FRM", "");
  clean.run();
  SessionRun r({"", "MAIN"});
  r.fs->addFile("MAIN.PRG", startFile);
  r.fs->addFile("SALES.FRM", "");
  r.fs->inject({clean.operationNumber(Op::kCloseSource, 0), FsError::kNotReady});
  r.run();
  EXPECT_EQ(r.dialogue(),
            kDrivePrompt + "\n" + kStartPrompt + "MAIN\n     SALES.FRM\nDisk not Ready\n\n");
  EXPECT_EQ(r.fs->file(kReport), completedReport(kHeading + "     SALES.FRM"));
  EXPECT_EQ(r.end, RunEnd::kFatalFailure);
}

}  // namespace
}  // namespace kaltor
