#pragma once

#include <string>

#include "platform/file_system.h"

namespace kaltor {

// Files through the Win32 API, always in binary: bytes are read and written unchanged.
// Names are bytes of the OEM code page, as file names were on PC-DOS.
class Win32FileSystem : public FileSystem {
 public:
  std::unique_ptr<SourceFile> openForReading(const std::string& path, FsError* error) override;
  FsError probe(const std::string& path) override;
  std::optional<std::string> resolve(const std::string& path) override;
  std::unique_ptr<ReportFile> createReport(const std::string& name, FsError* error) override;
  // A new file beside `path`, moved over it (MoveFileExW) when closed.
  std::unique_ptr<ReportFile> createOutput(const std::string& path, FsError* error) override;
  // FindFirstFileW/FindNextFileW; a file's identity is its volume and file index.
  bool listFolder(const std::string& path, std::vector<FolderEntry>* entries) override;
};

// A file name as the UTF-16 text the wide Win32 calls take; false when it holds a NUL byte
// or can't be converted.
bool toWideName(const std::string& name, std::wstring* wide);

}  // namespace kaltor
