/*
 * Walks one folder's entries through a DIR stream: the caller checks isOpen, calls next until
 * null, then finish, which reports any read or close failure.
 */
#include "platform/posix_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kaltor {

PosixFolder::PosixFolder(const std::string& path) {
  const int fd = ::open(path.empty() ? "." : path.c_str(),
                        O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  dir_ = ::fdopendir(fd);
  // fdopendir takes over the descriptor only when it succeeds.
  if (dir_ == nullptr) ::close(fd);
}

PosixFolder::~PosixFolder() {
  if (dir_ != nullptr) ::closedir(dir_);
}

const dirent* PosixFolder::next() {
  for (;;) {
    // readdir returns null both at the end and on error; only errno tells them apart.
    errno = 0;
    const dirent* entry = ::readdir(dir_);
    if (entry == nullptr) {
      failed_ = failed_ || errno != 0;
      return nullptr;
    }
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      return entry;
    }
  }
}

bool PosixFolder::finish() {
  if (::closedir(dir_) != 0 && errno != EINTR) failed_ = true;
  // Keeps the destructor from closing the stream twice.
  dir_ = nullptr;
  return !failed_;
}

}  // namespace kaltor
