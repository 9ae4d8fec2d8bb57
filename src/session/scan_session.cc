/*
 * Carries one run from the help text through two prompts to the finished or abandoned report. The
 * drive answer becomes a prefix, which is joined to the start file name and also given to the
 * scanner for nested files. Only once the start file is open does scanIntoReport create the report
 * and start the scan. One ScreenSink is shared by the prompts, the report writer and the failure
 * messages.
 */
#include "session/scan_session.h"

#include <optional>
#include <string>

#include "output/report_writer.h"
#include "output/screen_sink.h"
#include "scanner/scanner.h"
#include "session/help_text.h"
#include "session/start_path.h"

namespace kaltor {

namespace {

constexpr std::string_view kDrivePrompt = "Enter logical drive to scan :";
constexpr std::string_view kStartPrompt = "Enter filename where scan is to start :";

// Shows the prompt and reads the answer; none when the break key was pressed.
std::optional<std::string> ask(std::string_view prompt, ScreenSink& screen, Keyboard& keyboard) {
  screen.writeText(prompt);
  // Flushed before waiting, so that the prompt is visible while the keyboard is read.
  screen.console().flush();
  Answer answer = keyboard.readAnswer(prompt, screen);
  screen.endLine();
  if (answer.broken) {
    screen.writeText("*Break*");
    return std::nullopt;
  }
  return std::move(answer.text);
}

void showFailure(ScreenSink& screen, const Failure& failure) {
  screen.console().flush();  // what came before the failure is on the screen first
  screen.endLine();
  screen.writeText(failureMessage(failure));
  screen.endLine();
}

}  // namespace

std::optional<Failure> scanIntoReport(Scanner& scanner, ReportWriter& writer,
                                      std::string_view startPath) {
  // Each step needs the one before it, and a failure returns at once, without reaching
  // closeReport.
  if (auto failure = writer.openReport()) return failure;
  if (auto failure = writer.writeHeading(startPath)) return failure;
  if (auto failure = scanner.scan()) return failure;
  return writer.closeReport();
}

RunEnd ScanSession::run() {
  RunEnd end = RunEnd::kCompleted;
  Console& console = *platform_.console;
  FileSystem& fileSystem = *platform_.fileSystem;
  ScreenSink screen(console);
  ReportWriter writer(screen, fileSystem);

  console.clearScreen();
  for (const std::string_view line : kHelpText) {
    screen.writeText(line);
    screen.endLine();
  }

  if (const auto drive = ask(kDrivePrompt, screen, *platform_.keyboard)) {
    const std::string drivePrefix = drivePrefixFrom(*drive);
    const auto start = ask(kStartPrompt, screen, *platform_.keyboard);
    if (start && !start->empty()) {
      // Drive "C" and file "main" give "C:main.PRG".
      const std::string startPath = drivePrefix + startFileNameFrom(*start);
      Scanner scanner(fileSystem, writer, drivePrefix);
      if (!scanner.openStart(startPath)) {
        screen.writeText(startPath);
        screen.writeText(" not found.....");
        screen.endLine();
      } else if (const auto failure = scanIntoReport(scanner, writer, startPath)) {
        showFailure(screen, *failure);
        end = RunEnd::kFatalFailure;
      }
      // Reached after a finished scan, a failed open and a failed scan alike; the last can leave
      // nested files open.
      scanner.closeAll();
    }
  }

  writer.endRun();
  console.flush();
  return end;
}

}  // namespace kaltor
