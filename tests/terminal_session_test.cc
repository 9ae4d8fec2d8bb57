// The real program at a pseudo-terminal: keys typed as a user types them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <string>
#include <vector>

#include "pty_run.h"
#include "vt_screen.h"

namespace kaltor {
namespace {

using testing::PtyRun;
using testing::sameSettings;

constexpr std::string_view kDrivePrompt = "Enter logical drive to scan :";
constexpr std::string_view kStartPrompt = "Enter filename where scan is to start :";
const std::map<std::string, std::string> kApplication = {
    {"MAIN.PRG", "DO MENU\r\n"},
    {"MENU.PRG", "* the menu\r\n"},
};

std::string headingLine(const std::string& report, int number) {
  std::size_t start = 0;
  for (int i = 1; i < number; ++i) start = report.find("\r\n", start) + 2;
  return report.substr(start, report.find("\r\n", start) - start);
}

// A drive prefix of 255 characters that still names the current folder.
std::string longestCurrentFolderPrefix() {
  std::string prefix;
  while (prefix.size() < 254) prefix += "./";
  return prefix + "/";
}

// Waits for the prompt and for raw mode, then types.
void answer(PtyRun& run, std::string_view prompt, std::string_view keys) {
  ASSERT_TRUE(run.waitFor(prompt)) << run.terminalOutput();
  ASSERT_TRUE(run.waitForRawMode(true));
  run.type(keys);
}

// The terminal's rows once everything the program wrote has been shown.
std::vector<std::string> screenRows(const PtyRun& run, int columns) {
  testing::VtScreen screen(columns);
  screen.feed(run.terminalOutput());
  EXPECT_EQ(screen.unknown, 0);
  std::vector<std::string> rows;
  for (int r = 0; r < screen.rows(); ++r) rows.push_back(screen.row(r));
  return rows;
}

// The rows holding the prompt and its answer, and the row after them.
std::vector<std::string> answerRows(const std::vector<std::string>& rows, std::string_view prompt,
                                    std::size_t count) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].starts_with(prompt.substr(0, 20))) {
      return {rows.begin() + r, rows.begin() + std::min(rows.size(), r + count)};
    }
  }
  return {};
}

void expectCleanEnd(PtyRun& run) {
  const int status = run.finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(sameSettings(run.settings(), run.settingsAtStart()));
}

TEST(TerminalSession, EditedAnswerIsWhatIsStored) {
  struct Case {
    const char* what;
    const char* keys;  // at the second prompt; '|' is a pause
    const char* line;  // the answer that the keys leave
  };
  const Case cases[] = {
      {"xterm CSI keys", "MXIN\x1b[H\x1b[C\x1b[3~A\x1b[F.TXT\x1b[D\x1b[D\x1b[D\x1b[D\x0b\r",
       "MAIN"},
      {"Linux console and tmux Home, End",
       "XMAN\x1b[1~\x1b[3~\x1b[C\x1b[CI\x1b[4~\x7f\x7f"
       "IN\r",
       "MAIN"},
      {"SS3 keys", "AIN\x1bOHM\x1bOF.\x1bODQ\x1bOC\x7f\x08\r", "MAIN"},
      {"control twins, LF", "AIXN\x01M\x05\x02\x02\x04\x06\x06.Z\x02\x0b\x02\x02\x06\x06\n",
       "MAIN."},
      // Esc alone, told from the start of a sequence by the pause after it.
      {"lone Esc", "JUNK\x1b|MAIN\r", "MAIN"},
      {"Alt key, Ctrl-U, ignored sequences",
       "JUNK\x1b|OLD\x15MA\x1b[A\x1b[15~\x1b[[B\x1bOPIN\x1bx\r", "MAIN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyRun run(kApplication, {});
    answer(run, kDrivePrompt, "\r");
    answer(run, kStartPrompt, c.keys);
    ASSERT_NO_FATAL_FAILURE(expectCleanEnd(run));
    EXPECT_EQ(headingLine(run.file("KALTOR.TXT"), 3), "MAIN.PRG");
    EXPECT_EQ(answerRows(screenRows(run, 80), kStartPrompt, 3),
              (std::vector<std::string>{std::string(kStartPrompt) + c.line, "     MENU.PRG"}));
  }
}

TEST(TerminalSession, AnswersTypedAheadAreKept) {
  PtyRun run(kApplication, {});
  // Both answers at once, as pasted: the second one is read at its prompt.
  answer(run, kDrivePrompt, "\rMAN\x1b[DI\r");
  ASSERT_NO_FATAL_FAILURE(expectCleanEnd(run));
  EXPECT_EQ(headingLine(run.file("KALTOR.TXT"), 3), "MAIN.PRG");
}

TEST(TerminalSession, CharacterOverTheLimitBeepsAndTheAnswerKeepsItsLength) {
  const std::string prefix = longestCurrentFolderPrefix();
  PtyRun run(kApplication, {});
  answer(run, kDrivePrompt, prefix + "Z");
  ASSERT_TRUE(run.waitFor("\a", std::chrono::seconds(5)));
  run.type("\r");
  answer(run, kStartPrompt, "MAIN\r");
  ASSERT_NO_FATAL_FAILURE(expectCleanEnd(run));
  EXPECT_EQ(headingLine(run.file("KALTOR.TXT"), 3), prefix + "MAIN.PRG");
  EXPECT_EQ(std::count(run.terminalOutput().begin(), run.terminalOutput().end(), '\a'), 1);
}

TEST(TerminalSession, BreakKeyStopsWithTheReportUntouched) {
  auto files = kApplication;
  files["KALTOR.TXT"] = "an earlier report";
  for (const bool atSecond : {false, true}) {
    SCOPED_TRACE(atSecond ? "second prompt" : "first prompt");
    PtyRun run(files, {});
    if (atSecond) answer(run, kDrivePrompt, "\r");
    answer(run, atSecond ? kStartPrompt : kDrivePrompt, "MAIN\x1b[D\x1b[D\x03");
    ASSERT_NO_FATAL_FAILURE(expectCleanEnd(run));
    const auto prompt = atSecond ? kStartPrompt : kDrivePrompt;
    EXPECT_EQ(answerRows(screenRows(run, 80), prompt, 4),
              (std::vector<std::string>{std::string(prompt) + "MAIN", "*Break*"}));
    EXPECT_EQ(run.file("KALTOR.TXT"), "an earlier report");
  }
}

TEST(TerminalSession, EndingSignalAtAPromptRestoresTheTerminal) {
  for (const int number : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(number);
    PtyRun run(kApplication, {});
    answer(run, kDrivePrompt, "C:");
    run.signal(number);
    const int status = run.finish();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << status;
    EXPECT_TRUE(sameSettings(run.settings(), run.settingsAtStart()));
  }
  // SIGINT is not the break key: it changes nothing, at a prompt or during the scan.
  PtyRun run(kApplication, {});
  answer(run, kDrivePrompt, "");
  run.signal(SIGINT);
  run.type("\r");
  answer(run, kStartPrompt, "MAIN\r");
  // Ctrl-C once the answer is in, with the terminal's own signal keys back on.
  ASSERT_TRUE(run.waitForRawMode(false));
  run.type("\x03");
  ASSERT_NO_FATAL_FAILURE(expectCleanEnd(run));
  EXPECT_EQ(headingLine(run.file("KALTOR.TXT"), 3), "MAIN.PRG");
  EXPECT_NE(run.file("KALTOR.TXT").find("     MENU.PRG\r\n\x1a"), std::string::npos);
}

TEST(TerminalSession, LineWidthFollowsTheTerminal) {
  const std::string longName(78, 'N');
  auto files = kApplication;
  files["MAIN.PRG"] = "DO " + longName + "\r\n";
  struct Case {
    int columns;
    const char* helpLine;  // line 3 of the help text as the screen breaks it
    std::string item;      // the item line as the screen breaks it
  };
  const Case cases[] = {
      {40, "dBase III utility program to generate a \r\nindenture tree of\r\n",
       "     \r\n" + longName.substr(0, 40) + "\r\n" + longName.substr(40) +
           ".P\r\nRG (file not found)"},
      {79, "dBase III utility program to generate a \r\nindenture tree of\r\n",
       "     \r\n" + longName.substr(0, 40) + "\r\n" + longName.substr(40) +
           ".P\r\nRG (file not found)"},
      {80, "dBase III utility program to generate a indenture tree of\r\n",
       "     \r\n" + longName + ".P\r\nRG (file not found)"},
      {120, "dBase III utility program to generate a indenture tree of\r\n",
       "     \r\n" + longName + ".P\r\nRG (file not found)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.columns);
    PtyRun run(files, {.columns = c.columns});
    answer(run, kDrivePrompt, "\r");
    // A long answer on a narrow screen, edited in its middle.
    answer(run, kStartPrompt,
           std::string(60, 'x') + "\x1b[H\x0b" + "MAIN" + std::string(30, 'y') +
               std::string(30, '\x02') + "\x0b\r");
    ASSERT_NO_FATAL_FAILURE(expectCleanEnd(run));
    const std::string& out = run.terminalOutput();
    EXPECT_NE(out.find(c.helpLine), std::string::npos);
    EXPECT_NE(out.find(c.item), std::string::npos);
    EXPECT_EQ(headingLine(run.file("KALTOR.TXT"), 3), "MAIN.PRG");
    // The answer's rows show the edited answer alone, what the longer text left is cleared.
    const std::string line = std::string(kStartPrompt) + "MAIN";
    const std::size_t width = c.columns < 80 ? 40 : 80;
    std::vector<std::string> expected = {line.substr(0, width)};
    if (line.size() > width) expected.push_back(line.substr(width));
    expected.push_back("");  // the blanks of the item's indentation, before its name moved on
    EXPECT_EQ(answerRows(screenRows(run, c.columns), kStartPrompt, expected.size()), expected);
  }
}

TEST(TerminalSession, TerminalResizedWhileAnAnswerIsTyped) {
  PtyRun run(kApplication, {});
  answer(run, kDrivePrompt, "\r");
  answer(run, kStartPrompt, "MA");
  ASSERT_TRUE(run.waitFor(std::string(kStartPrompt) + "MA"));
  const std::size_t beforeResize = run.terminalOutput().size();
  run.resize(30, 24);
  run.type("IXY\x7f\x7fN\r");
  ASSERT_NO_FATAL_FAILURE(expectCleanEnd(run));
  EXPECT_EQ(headingLine(run.file("KALTOR.TXT"), 3), "MAIN.PRG");
  // Every redraw after the resize is in rows of 30 columns, each starting at the prompt's
  // first row: the prompt is shown once, broken where the terminal now ends its rows.
  testing::VtScreen screen(80);
  screen.feed(std::string_view(run.terminalOutput()).substr(0, beforeResize));
  screen.resize(30);
  screen.feed(std::string_view(run.terminalOutput()).substr(beforeResize));
  std::vector<std::string> rows;
  for (int r = 0; r < screen.rows(); ++r) rows.push_back(screen.row(r));
  const std::string line = std::string(kStartPrompt) + "MAIN";
  EXPECT_EQ(answerRows(rows, kStartPrompt, 3),
            (std::vector<std::string>{line.substr(0, 30), line.substr(30), "     MENU.PRG"}));
}

TEST(TerminalSession, ControlBytesFromASourceFileReachTheTerminalOnlyAsGlyphs) {
  auto files = kApplication;
  files["MAIN.PRG"] = "DO X\x1b[2J\x9b\x07Y\r\n";
  struct Case {
    const char* locale;
    const char* shown;
  };
  const Case cases[] = {
      {"C.UTF-8", "X\xe2\x86\x90[2J\xc2\xa2\xe2\x80\xa2Y.PRG (file not found)"},
      {"C", "X?[2J??Y.PRG (file not found)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    PtyRun run(files, {.locale = c.locale});
    answer(run, kDrivePrompt, "\r");
    answer(run, kStartPrompt, "MAIN\r");
    ASSERT_NO_FATAL_FAILURE(expectCleanEnd(run));
    const std::string& out = run.terminalOutput();
    EXPECT_NE(out.find(c.shown), std::string::npos) << out;
    // The clear sequence at the start is the only one.
    EXPECT_EQ(out.find("\x1b[2J"), out.rfind("\x1b[2J"));
    EXPECT_EQ(out.find('\a'), std::string::npos);
    EXPECT_EQ(out.find('\x9b'), std::string::npos);
    EXPECT_NE(run.file("KALTOR.TXT").find("X\x1b[2J\x9b\x07Y.PRG (file not found)"),
              std::string::npos);
  }
}

TEST(TerminalSession, AnswersFromAPipeWithTheScreenOnTheTerminal) {
  PtyRun run(kApplication, {.keyboardOnPipe = true});
  run.pipeAnswers("\x1b[2J\nMAIN\n");
  ASSERT_NO_FATAL_FAILURE(expectCleanEnd(run));
  const std::string& out = run.terminalOutput();
  EXPECT_EQ(out.find("\x1b[H\x1b[2J"), 0u);
  EXPECT_NE(out.find(std::string(kDrivePrompt) + "\xe2\x86\x90[2J\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\xe2\x86\x90[2JMAIN.PRG not found....."), std::string::npos) << out;
}

TEST(TerminalSession, KeysTypedWithTheScreenOnAPipe) {
  const std::string prefix = longestCurrentFolderPrefix();
  PtyRun run(kApplication, {.screenOnPipe = true});
  answer(run, kDrivePrompt, prefix + "Z\r");
  answer(run, kStartPrompt, "MIN\x1b[D\x1b[DA\r");
  ASSERT_NO_FATAL_FAILURE(expectCleanEnd(run));
  // The pipe gets the exact transcript of a plain screen, with the answers as typed; the
  // terminal shows the prompts and the editing, and sounds the beep.
  const std::string& screen = run.pipeOutput();
  EXPECT_EQ(screen.find('\x1b'), std::string::npos);
  EXPECT_NE(screen.find("\n\n" + std::string(kDrivePrompt) + prefix.substr(0, 51) + "\n" +
                        prefix.substr(51, 80) + "\n" + prefix.substr(131, 80) + "\n" +
                        prefix.substr(211) + "\a\n" + std::string(kStartPrompt) +
                        "MAIN\n     MENU.PRG\n\n"),
            std::string::npos)
      << screen;
  EXPECT_EQ(headingLine(run.file("KALTOR.TXT"), 3), prefix + "MAIN.PRG");
  EXPECT_EQ(answerRows(screenRows(run, 80), kStartPrompt, 2),
            (std::vector<std::string>{std::string(kStartPrompt) + "MAIN"}));
  EXPECT_NE(run.terminalOutput().find('\a'), std::string::npos);
}

}  // namespace
}  // namespace kaltor
