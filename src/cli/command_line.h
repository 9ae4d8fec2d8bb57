#pragma once

#include <span>
#include <string>

#include "options/analysis_options.h"

namespace kaltor {

// What the command line asks for, as plain data: nothing is run by the parse.
struct CommandLine {
  enum class Action {
    kDialogue,     // no argument: the two questions, as ever
    kShowHelp,     // print `text` (the usage) and exit 0
    kShowVersion,  // print `text` and exit 0
    kAnalysis,     // an analysis run as `options` say
    kUsageError,   // print `text` on standard error and exit 2
  };
  Action action = Action::kDialogue;
  AnalysisOptions options;
  std::string text;
};

inline constexpr int kExitCompleted = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitBrokenReference = 3;

// The command line as main receives it, the program's name first.
CommandLine parseCommandLine(std::span<const char* const> commandLine);

}  // namespace kaltor
