#pragma once

namespace kaltor {

// What went wrong with a file operation, in the terms the messages are written in.
// Each platform maps its own error codes onto these.
enum class FsError {
  kNone,
  kNotFound,        // no such entry, or not a regular file
  kNotReady,        // device absent or not responding
  kWriteProtected,  // read-only medium or file system
  kDiskFull,        // no space, quota or size limit
  kMedia,           // an I/O error of the medium
  kOther,           // anything else the system refused
};

}  // namespace kaltor
