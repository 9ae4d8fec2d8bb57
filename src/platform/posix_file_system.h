#pragma once

#include "platform/file_system.h"

namespace kaltor {

// Files through the POSIX system calls.
class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<SourceFile> openForReading(const std::string& path, FsError* error) override;
  std::unique_ptr<ReportFile> createReport(const std::string& name, FsError* error) override;
};

// Opens `path` if it names a regular file (or a link to one), without ever blocking.
// Returns the descriptor, or -1 with errno set (ENOENT for anything but a regular file).
int openRegularFile(const char* path);

}  // namespace kaltor
