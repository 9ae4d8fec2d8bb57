#pragma once

#include "platform/directory_reader.h"

namespace kaltor {

// Folders read through opendir and readdir.
class PosixDirectoryReader : public DirectoryReader {
 public:
  bool list(const std::string& path, std::vector<std::string>* names) override;
};

}  // namespace kaltor
