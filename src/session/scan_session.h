#pragma once

#include "platform/platform.h"

namespace kaltor {

// How a run ended. Every end but a fatal failure counts as completed: an empty answer, the
// break key and a start file that can't be opened are answers the user gets on the screen,
// while a fatal failure leaves the report unfinished and is told to the caller as well.
enum class RunEnd { kCompleted, kFatalFailure };

// One whole run: help text, the two questions, the scan, the report.
class ScanSession {
 public:
  explicit ScanSession(Platform& platform) : platform_(platform) {}
  RunEnd run();

 private:
  Platform& platform_;
};

}  // namespace kaltor
