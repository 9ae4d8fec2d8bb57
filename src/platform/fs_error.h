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
  // Told apart for an analysis run's messages; the dialogue's messages take each as kOther.
  kPermission,    // the process may not read or write it
  kTooManyFiles,  // the process or the system has no descriptor left
  kIsFolder,      // a folder where a file was meant
  kNotOpen,       // a descriptor that is not open (standard output closed)
  kBrokenPipe,    // the reading end of a pipe is closed
  kNotRegular,    // a device, FIFO or socket where a file was meant
  kTooManyLinks,  // a loop of symbolic links, or too many of them
  kNoReader,      // a FIFO that no process reads
  kOutOfMemory,   // the system has no memory left for it
};

}  // namespace kaltor
