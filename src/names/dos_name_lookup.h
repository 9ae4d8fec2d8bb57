#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/directory_reader.h"

namespace kaltor {

// Finds the file a DOS path means on a file system where case matters: `SUB\UTIL.PRG` finds
// `sub/Util.prg`. Every folder is read once and kept for the rest of the run.
class DosNameLookup {
 public:
  explicit DosNameLookup(DirectoryReader& reader) : reader_(reader) {}

  // The path on disk that `path` names, split at every `/` and `\`, each part matched in
  // its folder exactly or else ignoring the case of ASCII letters (the first in byte order
  // among several). A leading separator starts at the root. None when a part matches nothing
  // or the path ends in a folder (a separator, "." or "..").
  std::optional<std::string> resolve(std::string_view path);

  // The entries of folder `path` ("." and ".." left out), as listed for another reason: the
  // lookup takes them when it first needs the folder instead of reading it again (a folder
  // of a few hundred names takes longer to read than all the lookups in it). Nothing changes
  // for a folder already read or listed.
  void keepListed(const std::string& path, std::vector<std::string> names);

 private:
  struct Folder {
    std::vector<std::string> names;         // in byte order; none for a folder not read
    std::vector<std::size_t> byFoldedName;  // indexes into `names`, ignoring ASCII case
  };

  const Folder& folder(const std::string& path);
  static const std::string* find(const Folder& folder, std::string_view part);

  DirectoryReader& reader_;
  std::unordered_map<std::string, Folder> folders_;
  std::unordered_map<std::string, std::vector<std::string>> listed_;  // see keepListed
};

}  // namespace kaltor
