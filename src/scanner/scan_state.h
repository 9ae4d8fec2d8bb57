#pragma once

#include <optional>
#include <string>

#include "output/failure.h"
#include "output/report_writer.h"
#include "scanner/source_stack.h"

namespace kaltor {

// The state record of one run, shared by the session and the scanner.
struct ScanState {
  explicit ScanState(FileSystem& fileSystem) : sources(fileSystem) {}

  std::string drivePrefix;
  std::string startPath;
  SourceStack sources;
  // While on, DO lines are passed over.
  bool procedureMode = false;
  // Set by the open-failure trap; cleared by the handlers that read it.
  bool openFailed = false;
  // A failure of reading or closing a source file, which ends the run.
  std::optional<Failure> fatal;
};

// What a statement handler works with.
struct ScanContext {
  ScanState& state;
  ReportWriter& writer;
};

}  // namespace kaltor
