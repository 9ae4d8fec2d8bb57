#pragma once

#include <windows.h>

#include <string>

namespace kaltor::testing {

// An empty folder of its own, made the current folder while the object lives.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Writes a file of exactly these bytes in the folder.
  static void write(const std::string& name, const std::string& bytes);
  // The bytes of a file, or "<missing>".
  static std::string read(const std::string& name);

 private:
  std::wstring path_;
  std::wstring previous_;
};

}  // namespace kaltor::testing
