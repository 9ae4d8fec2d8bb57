#pragma once

#include <string>
#include <vector>

#include "output/failure.h"

namespace kaltor::testing {

// The table of failure messages in tests/failure_messages.txt, which the shell tests read too.
struct MessageRow {
  Failure::Operation operation;
  FsError error;
  std::string message;
};
struct ErrnoRow {
  std::string name;  // "EROFS"
  FsError error;
};

const std::vector<MessageRow>& messageRows();
const std::vector<ErrnoRow>& errnoRows();

// The message the table gives for `operation` failing with `error`; "" when it gives none.
std::string tableMessage(Failure::Operation operation, FsError error);

}  // namespace kaltor::testing
