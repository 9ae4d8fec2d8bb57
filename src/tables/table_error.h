#pragma once

#include <string>

#include "platform/fs_error.h"

namespace kaltor {

// Why a table or its memo file gave no code: a message that names the file and says what is
// wrong with it, and the file system's error where a file could not be read (kNone when its
// bytes were read and are not a table as they should be).
struct TableError {
  std::string message;
  FsError fsError = FsError::kNone;
  bool operator==(const TableError&) const = default;
};

}  // namespace kaltor
