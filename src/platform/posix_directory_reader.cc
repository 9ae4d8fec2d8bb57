/*
 * Lists a folder's entry names through PosixFolder, all or nothing: a listing that finish() does
 * not call complete is emptied and returns false.
 */
#include "platform/posix_directory_reader.h"

#include "platform/posix_folder.h"

namespace kaltor {

bool PosixDirectoryReader::list(const std::string& path, std::vector<std::string>* names) {
  names->clear();
  PosixFolder folder(path);
  if (!folder.isOpen()) return false;
  while (const dirent* entry = folder.next()) names->emplace_back(entry->d_name);
  const bool complete = folder.finish();
  if (!complete) names->clear();
  return complete;
}

}  // namespace kaltor
