#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/file_system.h"
#include "scanner/line_reader.h"

namespace kaltor {

// The open source files, one per scan level: slot n holds the file opened at level n. Slot 15
// belongs to the report file, so a file can be opened at levels 1 to 14 only.
class SourceStack {
 public:
  static constexpr int kSourceSlots = 14;

  explicit SourceStack(FileSystem& fileSystem) : fileSystem_(fileSystem) {}

  // The scan level: how many files are open; the top one is read.
  std::int16_t level() const { return level_; }

  // Opens `path` in the slot above the top and raises the level. On failure, including a
  // level beyond the last source slot (no file is then touched), nothing changes.
  bool openAbove(const std::string& path);
  // Tests whether `path` could be opened in the slot above the top, without opening it: a
  // level beyond the last source slot fails as an open would, and no file is touched.
  bool probeAbove(const std::string& path);
  LineReader& top() { return slots_[static_cast<std::size_t>(level_ - 1)]; }
  // Closes the top file and lowers the level.
  FsError closeTop();
  // Closes whatever is still open, top first, ignoring failures.
  void closeAll();

 private:
  FileSystem& fileSystem_;
  // Each slot's reader keeps its buffer across the files it holds.
  std::array<LineReader, kSourceSlots> slots_;
  std::int16_t level_ = 0;
};

}  // namespace kaltor
