#include <fcntl.h>
#include <sys/stat.h>

#include "platform/posix_file_system.h"

namespace kaltor {

bool PosixFileSystem::listFolder(const std::string& path, std::vector<FolderEntry>* entries) {
  entries->clear();
  std::vector<std::string> names;
  if (!folders_->list(path, &names)) return false;
  const std::string prefix = path.empty() ? std::string() : path + "/";
  entries->reserve(names.size());
  for (std::string& name : names) {
    FolderEntry entry;
    struct stat info {};
    // stat follows a link, so a link and its file get one identity; a broken link, a loop
    // or a FIFO is simply no regular file (stat never opens, so it can't block).
    if (::stat((prefix + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      entry.regularFile = true;
      entry.device = static_cast<std::uint64_t>(info.st_dev);
      entry.file = static_cast<std::uint64_t>(info.st_ino);
    }
    entry.name = std::move(name);
    entries->push_back(std::move(entry));
  }
  return true;
}

}  // namespace kaltor
