/*
 * Gives benchmarks files, a report and a screen without touching a disk or a terminal. The source
 * files it opens only view bytes the file system holds, and each report adds its sizes to a
 * counter inside that file system. The file system must therefore outlive the source files and
 * reports it hands out.
 */
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/file_system.h"

namespace kaltor::bench {

// A source file read from bytes held in memory, in reads of at most `chunk` bytes.
class MemorySourceFile : public SourceFile {
 public:
  explicit MemorySourceFile(std::string_view bytes, std::size_t chunk = 1 << 20)
      : bytes_(bytes), chunk_(chunk) {}
  ReadResult read(char* buffer, std::size_t capacity) override {
    // The smallest limit wins: with 10 bytes left, a chunk of 4 and a capacity of 64, the reads
    // give 4, 4, 2 and then 0. That 0 comes with kNone and marks the end, so a chunk of 0 would
    // look like an empty file.
    const std::size_t n = std::min({capacity, chunk_, bytes_.size()});
    std::memcpy(buffer, bytes_.data(), n);
    bytes_.remove_prefix(n);
    return {n, FsError::kNone};
  }
  FsError close() override { return FsError::kNone; }

 private:
  std::string_view bytes_;
  std::size_t chunk_;
};

// A report file that only counts what it is given.
class CountingReportFile : public ReportFile {
 public:
  explicit CountingReportFile(std::size_t* bytes) : bytes_(bytes) {}
  FsError writeRecords(const char*, std::size_t size) override {
    *bytes_ += size;
    return FsError::kNone;
  }
  FsError close() override { return FsError::kNone; }

 private:
  std::size_t* bytes_;
};

// Files held in memory; the report only counts its bytes.
class MemoryFiles : public FileSystem {
 public:
  void add(const std::string& path, std::string bytes) { files_[path] = std::move(bytes); }
  std::unique_ptr<SourceFile> openForReading(const std::string& path, FsError* error) override {
    const auto it = files_.find(path);
    *error = it == files_.end() ? FsError::kNotFound : FsError::kNone;
    if (it == files_.end()) return nullptr;
    // The source file views the string in the map, so adding the same path again while it is open
    // would change the bytes under it. Adding another path doesn't move them, as map nodes stay in
    // place.
    return std::make_unique<MemorySourceFile>(it->second);
  }
  FsError probe(const std::string& path) override {
    return files_.count(path) != 0 ? FsError::kNone : FsError::kNotFound;
  }
  std::optional<std::string> resolve(const std::string& path) override {
    if (files_.count(path) == 0) return std::nullopt;
    return path;
  }
  std::unique_ptr<ReportFile> createReport(const std::string&, FsError* error) override {
    *error = FsError::kNone;
    return std::make_unique<CountingReportFile>(&reportBytes);
  }
  // Sums over the reports created here; nothing in this class sets it back to 0.
  std::size_t reportBytes = 0;

  bool listFolder(const std::string&, std::vector<FolderEntry>* entries) override {
    entries->clear();
    return false;
  }

 private:
  std::map<std::string, std::string> files_;
};

// A plain 80-column screen that discards what it shows.
class NullConsole : public Console {
 public:
  int lineWidth() const override { return 80; }
  void clearScreen() override {}
  void show(std::string_view bytes) override { shown += bytes.size(); }
  void showUtf8(std::string_view text) override { shown += text.size(); }
  void newLine() override { ++shown; }
  void beep() override {}
  void flush() override {}
  std::size_t shown = 0;
};

}  // namespace kaltor::bench
