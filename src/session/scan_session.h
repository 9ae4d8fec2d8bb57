#pragma once

#include <optional>
#include <string_view>

#include "output/failure.h"
#include "output/report_writer.h"
#include "platform/platform.h"
#include "scanner/scanner.h"

namespace kaltor {

// How a run ended. Every end but a fatal failure counts as completed: an empty answer, the
// break key and a start file that can't be opened are answers the user gets on the screen,
// while a fatal failure leaves the report unfinished and is told to the caller as well.
enum class RunEnd { kCompleted, kFatalFailure };

// With the start file open: creates the report, writes its heading, scans and closes the
// report. Returns the failure that ended the run early, if one did.
std::optional<Failure> scanIntoReport(Scanner& scanner, ReportWriter& writer,
                                      std::string_view startPath);

// One whole run: help text, the two questions, the scan, the report.
class ScanSession {
 public:
  explicit ScanSession(Platform& platform) : platform_(platform) {}
  RunEnd run();

 private:
  Platform& platform_;
};

}  // namespace kaltor
