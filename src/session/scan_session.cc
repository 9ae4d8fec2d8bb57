#include "session/scan_session.h"

#include <optional>
#include <string>

#include "output/report_writer.h"
#include "scanner/scan_loop.h"
#include "scanner/scan_state.h"
#include "session/help_text.h"
#include "session/start_path.h"

namespace kaltor {

namespace {

constexpr std::string_view kDrivePrompt = "Enter logical drive to scan :";
constexpr std::string_view kStartPrompt = "Enter filename where scan is to start :";

// Shows the prompt and reads the answer; none when the break key was pressed.
std::optional<std::string> ask(std::string_view prompt, ScreenSink& screen, Keyboard& keyboard) {
  screen.writeText(prompt);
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

// Opens the start file, creates the report and scans. Returns once the report is closed or
// the run has failed; says whether a fatal failure ended it.
bool scan(ScanState& state, ReportWriter& writer) {
  ScreenSink& screen = writer.screenSink();
  if (!state.sources.openAbove(state.startPath)) {
    screen.writeText(state.startPath);
    screen.writeText(" not found.....");
    screen.endLine();
    return false;
  }
  if (const auto failure = writer.openReport()) {
    showFailure(screen, *failure);
    return true;
  }
  writer.writeHeading(state.startPath);

  ScanContext context{state, writer};
  if (!writer.failure()) runScanLoop(context);
  if (!state.fatal && !writer.failure()) writer.closeReport();

  if (const auto& failure = writer.failure()) {
    showFailure(screen, *failure);
    return true;
  }
  if (state.fatal) {
    showFailure(screen, *state.fatal);
    return true;
  }
  return false;
}

}  // namespace

RunEnd ScanSession::run() {
  RunEnd end = RunEnd::kCompleted;
  ScanState state(*platform_.fileSystem);
  ReportWriter writer(*platform_.console, *platform_.fileSystem);
  ScreenSink& screen = writer.screenSink();
  Console& console = *platform_.console;

  console.clearScreen();
  for (const std::string_view line : kHelpText) {
    screen.writeText(line);
    screen.endLine();
  }

  if (const auto drive = ask(kDrivePrompt, screen, *platform_.keyboard)) {
    state.drivePrefix = drivePrefixFrom(*drive);
    const auto start = ask(kStartPrompt, screen, *platform_.keyboard);
    if (start && !start->empty()) {
      state.startPath = state.drivePrefix + startFileNameFrom(*start);
      if (scan(state, writer)) end = RunEnd::kFatalFailure;
    }
  }

  state.sources.closeAll();
  writer.endRun();
  console.flush();
  return end;
}

}  // namespace kaltor
