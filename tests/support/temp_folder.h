#pragma once

#include <filesystem>
#include <string>

namespace kaltor::testing {

// A fresh folder on the real file system, made the current folder while the object lives;
// the previous current folder is restored and the folder removed at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Paths are relative to the folder; missing folders on the way are made.
  void addFile(const std::string& relative, const std::string& content);
  void addFolder(const std::string& relative);

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

}  // namespace kaltor::testing
