#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace kaltor {

inline constexpr std::size_t kMaxLineLength = 255;

// Reads a dBase source file as lines: CR ends a line and takes a following LF with it, an
// LF is an ordinary character (and so is a CR right after it), NUL bytes are dropped, Ctrl-Z
// ends the file, and a line holds at most 255 characters.
class LineReader {
 public:
  explicit LineReader(std::size_t bufferSize = 64 * 1024);

  void attach(std::unique_ptr<SourceFile> file);
  bool isOpen() const { return file_ != nullptr; }

  // The end test: no byte left, the next byte is Ctrl-Z, or a Ctrl-Z was met.
  FsError isEnded(bool* ended) {
    if (metCtrlZ_ || !hasByte()) return isEndedAfterRefill(ended);
    *ended = buffer_[pos_] == 0x1A;
    return FsError::kNone;
  }
  // The next line. Only after the end test found the file not ended. The view stays valid
  // until the reader is used again.
  FsError readLine(std::string_view* line);
  // The same, copied into `line`.
  FsError readLine(std::string* line);
  // Releases the file; a reader without one does nothing.
  FsError close();

 private:
  FsError isEndedAfterRefill(bool* ended);
  // Makes at least one unread byte available unless the file is exhausted.
  FsError fill();
  bool hasByte() const { return pos_ < end_; }
  // Reads on to the end of a line begun in `line`, through NULs, refills and ordinary CRs.
  FsError assembleRest(std::string* line);

  std::unique_ptr<SourceFile> file_;
  std::size_t bufferSize_;
  std::vector<char> buffer_;  // allocated by the first attach
  std::string assembled_;     // a line that can't be handed out from the buffer
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool exhausted_ = false;
  bool metCtrlZ_ = false;
};

}  // namespace kaltor
