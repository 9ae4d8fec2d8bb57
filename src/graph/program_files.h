#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialect/form_files.h"
#include "graph/application_files.h"
#include "graph/reference_name.h"

namespace kaltor {

// The program file `name` names under one prefix, each name looked for once. A name is looked
// for in its places in turn, the first holding a file taken: under the prefix (the start's
// folder), then, unless the name is absolute, under each search folder (SET PATH TO) in the
// order the run read them. Search folders only grow: a name that found nothing is looked for
// again in the folders added since.
class ProgramFiles {
 public:
  using FileIndex = ApplicationFiles::FileIndex;
  static constexpr FileIndex kNotLooked = ApplicationFiles::kNoFile - 1;

  ProgramFiles(ApplicationFiles& files, std::string prefix)
      : files_(files), prefix_(std::move(prefix)) {}
  const std::string& prefix() const { return prefix_; }

  // kNoFile when the name finds no program file, or reading it failed (the files tell).
  FileIndex find(ApplicationFiles::NameId name) {
    if (found_.size() <= name) found_.resize(name + 1, kNotLooked);
    if (found_[name] == kNotLooked) {
      if (namesMethod(files_.name(name))) return found_[name] = ApplicationFiles::kNoFile;
      const FileIndex file = programAt(0, name);
      if (files_.failure()) return file;
      found_[name] = file;
    }
    if (found_[name] != ApplicationFiles::kNoFile || files_.searchFolders().empty() ||
        namesMethod(files_.name(name))) {
      return found_[name];
    }
    // Looked for in the search folders added since it was last looked for.
    if (tried_.size() <= name) tried_.resize(found_.size(), 0);
    for (std::size_t place = tried_[name] + 1; place < placeCount(name); ++place) {
      const FileIndex file = programAt(place, name);
      if (files_.failure()) return file;
      tried_[name] = static_cast<std::uint32_t>(place);
      if (file != ApplicationFiles::kNoFile) return found_[name] = file;
    }
    return ApplicationFiles::kNoFile;
  }

  // The file a REPORT FORM, LABEL FORM or SET FORMAT of `name` names: in its first place
  // holding one, the first of the dialect's extensions for the form that names a file.
  // `found(path, extension)` is asked of each path in turn, and says whether it names a file
  // (ApplicationFiles::formTable or leaf, which read a report's or label's table); false
  // when none does, or a read failed.
  template <typename Found>
  bool findForm(ApplicationFiles::NameId name, FormKind kind, Found&& found) {
    for (std::size_t place = 0; place < placeCount(name); ++place) {
      for (const std::string_view extension : formExtensions(files_.dialect(), kind)) {
        path_.clear();
        appendPlace(path_, place, name, extension);
        if (found(std::string_view(path_), extension)) return true;
        if (files_.failure()) return false;
      }
    }
    return false;
  }

  // The places `name` is looked for in: the prefix, then each search folder unless the name is
  // absolute (`C:X`, `\APP\X`).
  std::size_t placeCount(ApplicationFiles::NameId name) const {
    return isAbsolutePath(files_.name(name)) ? 1 : 1 + files_.searchFolders().size();
  }
  // Appends the path of `name` with `extension` (when its last part has none) in place
  // `place`. A search folder is relative to the prefix unless it is absolute; one with a drive
  // letter is asked for as it stands, and finds nothing where there are no drives. The folder
  // and the name are joined by the folder's own separator (`\` unless it holds a `/`).
  void appendPlace(std::string& out, std::size_t place, ApplicationFiles::NameId name,
                   std::string_view extension) const {
    if (place == 0) {
      appendUnderPrefix(out, prefix_, files_.name(name), extension);
      return;
    }
    const std::string& folder = files_.searchFolders()[place - 1];
    if (!isAbsolutePath(folder)) out.append(prefix_);
    out.append(folder);
    if (folder.back() != '\\' && folder.back() != '/') {
      out.push_back(folder.find('/') == std::string::npos ? '\\' : '/');
    }
    appendWithDefaultExtension(out, files_.name(name), extension);
  }

  // Whether `file` is reached under this prefix for the first time.
  bool reach(FileIndex file) {
    if (reached_.size() <= file) reached_.resize(file + 1, false);
    if (reached_[file]) return false;
    reached_[file] = true;
    return true;
  }

 private:
  FileIndex programAt(std::size_t place, ApplicationFiles::NameId name) {
    path_.clear();
    appendPlace(path_, place, name, ".PRG");
    return files_.program(path_);
  }

  ApplicationFiles& files_;
  std::string prefix_;
  std::string path_;
  std::vector<FileIndex> found_;      // by name
  std::vector<std::uint32_t> tried_;  // by name: the last place it found nothing in
  std::vector<bool> reached_;         // by file
};

}  // namespace kaltor
