/*
 * Parses the command line once, turns the resulting action into a dialogue, an analysis or a
 * printed text, and hands the outcome back as the exit status. The two kinds of run each make
 * their own platform objects, which live until that run's function returns.
 */
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/analysis_run.h"
#include "cli/command_line.h"
#include "platform/platform.h"
#include "session/scan_session.h"

namespace {

// A failed write changes nothing: there is no other place to report it.
void print(std::FILE* stream, std::string_view text) {
  // An empty text or a short write returns before the flush.
  if (text.empty() || std::fwrite(text.data(), 1, text.size(), stream) != text.size()) return;
  static_cast<void>(std::fflush(stream));
}

int runDialogue() {
  kaltor::Platform platform = kaltor::makeSystemPlatform();
  const kaltor::RunEnd end = kaltor::ScanSession(platform).run();
  // Only a fatal end gives the failure status; any other end counts as completed.
  return end == kaltor::RunEnd::kFatalFailure ? kaltor::kExitFailure : kaltor::kExitCompleted;
}

int runAnalysis(const kaltor::AnalysisOptions& options) {
  kaltor::OutputPlatform platform = kaltor::makeOutputPlatform();
  std::string messages;
  const int status =
      kaltor::runAnalysis(options, *platform.fileSystem, *platform.screen, &messages);
  // Flushed before the messages are printed, so screen output comes first when both streams share
  // a terminal.
  platform.screen->flush();
  print(stderr, messages);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const kaltor::CommandLine commandLine =
      kaltor::parseCommandLine({argv, static_cast<std::size_t>(argc)});
  switch (commandLine.action) {
    case kaltor::CommandLine::Action::kDialogue:
      return runDialogue();
    case kaltor::CommandLine::Action::kShowHelp:
    case kaltor::CommandLine::Action::kShowVersion:
      // Printed before anything is set up: neither the terminal nor any file is touched.
      print(stdout, commandLine.text);
      return kaltor::kExitCompleted;
    case kaltor::CommandLine::Action::kUsageError:
      print(stderr, commandLine.text);
      return kaltor::kExitUsage;
    case kaltor::CommandLine::Action::kAnalysis:
      return runAnalysis(commandLine.options);
  }
  return kaltor::kExitUsage;
}
