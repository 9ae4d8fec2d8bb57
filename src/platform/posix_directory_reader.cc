#include "platform/posix_directory_reader.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kaltor {

bool PosixDirectoryReader::list(const std::string& path, std::vector<std::string>* names) {
  names->clear();
  // O_DIRECTORY turns anything else away before it is opened, so a FIFO never blocks.
  const int fd = ::open(path.empty() ? "." : path.c_str(),
                        O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return false;
  }
  bool complete = true;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      complete = errno == 0;
      break;
    }
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names->emplace_back(entry->d_name);
  }
  if (::closedir(dir) != 0 && errno != EINTR) complete = false;
  if (!complete) names->clear();
  return complete;
}

}  // namespace kaltor
