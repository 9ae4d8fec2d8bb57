/*
 * Produces the ordered list of program files an application links, from either a walk of the
 * folders under a prefix or the entries of a build list. The walk keeps its pending folders, each
 * with its depth, on an explicit stack and sorts what it found at the end; the build list's
 * entries are only filtered.
 */
#include "graph/linked_files.h"

#include <algorithm>
#include <utility>

namespace kaltor {

namespace {

// The prefix counts as 0, so a folder at depth 8 is still listed but the folders inside it are
// not.
constexpr int kDeepest = 8;  // folders below the application's: links may loop

// Something must stand before the extension: "A.prg" passes, ".PRG" alone is too short. Only ASCII
// letters are folded, whatever the locale.
bool isProgramName(const std::string& name) {
  if (name.size() < 5) return false;
  std::string extension = name.substr(name.size() - 4);
  for (char& c : extension) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return extension == ".PRG";
}

}  // namespace

std::vector<std::string> programFilesUnder(FileSystem& fileSystem, const std::string& prefix) {
  std::vector<std::string> found;
  std::vector<std::pair<std::string, int>> folders{{prefix, 0}};
  std::vector<FolderEntry> entries;
  while (!folders.empty()) {
    auto [folder, depth] = std::move(folders.back());
    folders.pop_back();
    entries.clear();
    // The prefix itself may end in a separator or be empty (the current folder).
    std::string listed = folder;
    // A lone separator stays, since it names the root. `folder` itself is left as it was for the
    // paths built from it.
    if (listed.size() > 1 && (listed.back() == '/' || listed.back() == '\\')) listed.pop_back();
    if (!fileSystem.listFolder(listed, &entries)) continue;
    for (const FolderEntry& entry : entries) {
      std::string path = folder;
      if (!path.empty() && path.back() != '/' && path.back() != '\\') path.push_back('/');
      path += entry.name;
      if (entry.regularFile) {
        if (isProgramName(entry.name)) found.push_back(std::move(path));
      } else if (depth < kDeepest && entry.name.front() != '.') {
        folders.emplace_back(std::move(path), depth + 1);  // a folder, if it lists
      }
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<std::string> linkedFiles(FileSystem& fileSystem, const std::string& prefix,
                                     const ApplicationBuildList& buildList) {
  if (buildList.file.empty()) return programFilesUnder(fileSystem, prefix);
  std::vector<std::string> linked;
  for (const ListedFile& file : buildList.files) {
    if (file.program && file.path) linked.push_back(*file.path);
  }
  return linked;
}

}  // namespace kaltor
