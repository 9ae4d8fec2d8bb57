#pragma once

#include <string>
#include <vector>

namespace kaltor {

// Lists the entries of a folder, for finding a file name written without regard to case.
class DirectoryReader {
 public:
  virtual ~DirectoryReader() = default;
  // Fills `names` with the entry names of folder `path` ("" is the current folder), leaving
  // out "." and "..". Returns false when `path` is no folder or can't be read.
  virtual bool list(const std::string& path, std::vector<std::string>* names) = 0;
};

}  // namespace kaltor
