#pragma once

#include <string>

#include "options/analysis_options.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace kaltor {

// An analysis run: builds the call graph of the starts, writes what the options ask for to
// the screen or the -o file. Messages for standard error are appended to `messages`, each a
// line. Returns the exit status.
int runAnalysis(const AnalysisOptions& options, FileSystem& fileSystem, Console& screen,
                std::string* messages);

}  // namespace kaltor
