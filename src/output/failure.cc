/*
 * Chooses by error first and, for some errors, by operation as well.
 */
#include "output/failure.h"

namespace kaltor {

const char* failureMessage(const Failure& failure) {
  switch (failure.error) {
    case FsError::kNotReady:
      return "Disk not Ready";
    case FsError::kWriteProtected:
      // Write protection met while reading a source falls through to "Disk Media Error".
      if (failure.operation != Failure::Operation::kReadSource) return "Disk Write Protect";
      break;
    case FsError::kDiskFull:
      // A full disk while creating the report ends as "Too many files".
      if (failure.operation == Failure::Operation::kWriteReport) return "Disk full";
      break;
    case FsError::kMedia:
      return "Disk Media Error";
    default:
      break;
  }
  return failure.operation == Failure::Operation::kCreateReport ? "Too many files"
                                                                : "Disk Media Error";
}

}  // namespace kaltor
