#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix_file_system.h"

namespace kaltor {

namespace {

bool identifyByStat(int folder, const char* name, FolderEntry* entry) {
  struct stat info {};
  if (::fstatat(folder, name, &info, 0) != 0 || !S_ISREG(info.st_mode)) return false;
  entry->regularFile = true;
  entry->device = static_cast<std::uint64_t>(info.st_dev);
  entry->file = static_cast<std::uint64_t>(info.st_ino);
  return true;
}

}  // namespace

// A regular file's identity is taken from the folder entry itself, so a folder of thousands
// of files costs no system call per file. A folder that holds a link (or an entry of unknown
// type) has every entry asked with fstatat, which follows links: then a link and its file
// compare by the same numbers even where readdir's inode differs from stat's (overlayfs). A
// broken link, a loop or a FIFO is simply no regular file (fstatat never opens a file).
bool PosixFileSystem::listFolder(const std::string& path, std::vector<FolderEntry>* entries) {
  entries->clear();
  // O_DIRECTORY turns anything else away before it is opened, so a FIFO never blocks.
  const int fd = ::open(path.empty() ? "." : path.c_str(),
                        O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat folderInfo {};
  DIR* dir = ::fstat(fd, &folderInfo) == 0 ? ::fdopendir(fd) : nullptr;
  if (dir == nullptr) {
    ::close(fd);
    return false;
  }
  bool complete = true;
  bool linked = false;
  std::vector<unsigned char> types;
  for (;;) {
    errno = 0;
    const dirent* found = ::readdir(dir);
    if (found == nullptr) {
      complete = errno == 0;
      break;
    }
    if (std::strcmp(found->d_name, ".") == 0 || std::strcmp(found->d_name, "..") == 0) continue;
    FolderEntry entry;
    entry.name = found->d_name;
    if (found->d_type == DT_REG) {
      entry.regularFile = true;
      entry.device = static_cast<std::uint64_t>(folderInfo.st_dev);
      entry.file = static_cast<std::uint64_t>(found->d_ino);
    }
    linked = linked || found->d_type == DT_LNK || found->d_type == DT_UNKNOWN;
    types.push_back(found->d_type);
    entries->push_back(std::move(entry));
  }
  for (std::size_t i = 0; complete && linked && i < entries->size(); ++i) {
    FolderEntry& entry = (*entries)[i];
    if (types[i] == DT_REG || types[i] == DT_LNK || types[i] == DT_UNKNOWN) {
      entry.regularFile = false;
      identifyByStat(::dirfd(dir), entry.name.c_str(), &entry);
    }
  }
  if (::closedir(dir) != 0 && errno != EINTR) complete = false;
  if (!complete) entries->clear();
  return complete;
}

}  // namespace kaltor
