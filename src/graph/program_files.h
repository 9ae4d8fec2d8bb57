#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialect/form_files.h"
#include "graph/application_files.h"
#include "graph/reference_name.h"

namespace kaltor {

// The program file `name` names under one prefix, each name looked for once.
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
    if (found_[name] != kNotLooked) return found_[name];
    if (namesMethod(files_.name(name))) return found_[name] = ApplicationFiles::kNoFile;
    path_.clear();
    appendUnderPrefix(path_, prefix_, files_.name(name), ".PRG");
    const FileIndex file = files_.program(path_);
    if (!files_.failure()) found_[name] = file;
    return file;
  }

  // The report's or label's table a REPORT FORM or LABEL FORM of `name` finds: the first of
  // the dialect's extensions for the form that names a file, when that file is a table
  // (ApplicationFiles::formTable); kNoFile otherwise.
  FileIndex formTable(ApplicationFiles::NameId name, FormKind kind) {
    for (const std::string_view extension : formExtensions(files_.dialect(), kind)) {
      path_.clear();
      appendUnderPrefix(path_, prefix_, files_.name(name), extension);
      bool found = false;
      const FileIndex file = files_.formTable(path_, &found);
      if (found) return file;
    }
    return ApplicationFiles::kNoFile;
  }

  // Whether `file` is reached under this prefix for the first time.
  bool reach(FileIndex file) {
    if (reached_.size() <= file) reached_.resize(file + 1, false);
    if (reached_[file]) return false;
    reached_[file] = true;
    return true;
  }

 private:
  ApplicationFiles& files_;
  std::string prefix_;
  std::string path_;
  std::vector<FileIndex> found_;  // by name
  std::vector<bool> reached_;     // by file
};

}  // namespace kaltor
