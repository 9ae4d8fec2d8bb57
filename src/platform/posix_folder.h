#pragma once

#include <dirent.h>

#include <string>

namespace kaltor {

// A folder opened for reading its entries. O_DIRECTORY turns anything else away before it
// is opened, so a FIFO never blocks.
class PosixFolder {
 public:
  explicit PosixFolder(const std::string& path);
  ~PosixFolder();
  PosixFolder(const PosixFolder&) = delete;
  PosixFolder& operator=(const PosixFolder&) = delete;

  bool isOpen() const { return dir_ != nullptr; }
  int fd() const { return ::dirfd(dir_); }
  // The next entry other than "." and ".."; none at the end or when reading failed.
  const dirent* next();
  bool readFailed() const { return failed_; }
  // Whether every entry was read and the folder closed without a failure.
  bool finish();

 private:
  DIR* dir_ = nullptr;
  bool failed_ = false;
};

}  // namespace kaltor
