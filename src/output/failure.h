#pragma once

#include "platform/fs_error.h"

namespace kaltor {

// A failure that ends the run: what was being done and what the system said.
struct Failure {
  enum class Operation { kCreateReport, kWriteReport, kReadSource };
  Operation operation;
  FsError error;
};

// The message shown on the screen for a failure.
const char* failureMessage(const Failure& failure);

}  // namespace kaltor
