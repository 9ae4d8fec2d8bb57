#include <sys/stat.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix_file_system.h"
#include "platform/posix_folder.h"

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
  PosixFolder folder(path);
  if (!folder.isOpen()) return false;
  struct stat folderInfo {};
  if (::fstat(folder.fd(), &folderInfo) != 0) return false;
  bool linked = false;
  std::vector<unsigned char> types;
  while (const dirent* found = folder.next()) {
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
  for (std::size_t i = 0; linked && !folder.readFailed() && i < entries->size(); ++i) {
    FolderEntry& entry = (*entries)[i];
    if (types[i] == DT_REG || types[i] == DT_LNK || types[i] == DT_UNKNOWN) {
      entry.regularFile = false;
      identifyByStat(folder.fd(), entry.name.c_str(), &entry);
    }
  }
  const bool complete = folder.finish();
  if (!complete) {
    entries->clear();
    return false;
  }
  // The folder a run starts in is listed to choose its dialect, and read again by the first
  // DOS-name lookup in it: its names go to the lookup instead, until the lookups are done
  // (the folders listed for the output's questions would only wait).
  const std::lock_guard<std::mutex> hold(dosNamesLock_);
  if (lookupsDone_) return true;
  std::vector<std::string> names;
  names.reserve(entries->size());
  for (const FolderEntry& entry : *entries) names.push_back(entry.name);
  dosNames_->keepListed(path, std::move(names));
  return true;
}

}  // namespace kaltor
