/*
 * Makes a uniquely named folder in the system's temporary directory, enters it, and on destruction
 * goes back and deletes it.
 */
#include "temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace kaltor::testing {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kaltor-test-XXXXXX").string();
  // Replaces the X's in `pattern` itself, so the buffer holds the real name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  }
  path_ = pattern;
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Leaves the folder before deleting it; the error_code overloads keep file system errors from
  // being thrown by a destructor.
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::addFile(const std::string& relative, const std::string& content) {
  const std::filesystem::path file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << content;
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

void TempFolder::addFolder(const std::string& relative) {
  std::filesystem::create_directories(path_ / relative);
}

}  // namespace kaltor::testing
