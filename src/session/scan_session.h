#pragma once

#include "platform/platform.h"

namespace kaltor {

// One whole run: help text, the two questions, the scan, the report.
class ScanSession {
 public:
  explicit ScanSession(Platform& platform) : platform_(platform) {}
  void run();

 private:
  Platform& platform_;
};

}  // namespace kaltor
