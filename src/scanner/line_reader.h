#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "bytes/line_masks.h"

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
  FsError readLine(std::string_view* line) {
    if (takeCommonLine(line)) return FsError::kNone;
    return readLineSlowly(line);
  }
  // Passes over the common lines (see takeCommonLine) that `skip` accepts, each as the end
  // test and readLine would, and takes the first common line that `skip` turns down into
  // `line`: true. False when it stops before the end of the file or before a line that is not
  // common; the end test and readLine then go on from there. `skip` is given the line and
  // the eight bytes from its start as one word (in memory order; past a shorter line's end
  // they are the bytes that follow it).
  template <typename Skip>
  bool readLineSkipping(Skip skip, std::string_view* line) {
    if constexpr (std::endian::native == std::endian::little) {
      if (metCtrlZ_ || buffer_.size() < 8) return false;
      const char* const data = buffer_.data();
      const char* const dataEnd = data + end_;
      const char* const wordEnd = data + buffer_.size() - 7;  // words start before it
      const char* p = data + pos_;
      for (;;) {
        // Blocks are compared with the byte before them, so the first line of the buffer is
        // taken the other way, and so is a line that begins with an LF (an ordinary one).
        if (p != data && dataEnd - p >= kBlockReach && *p != '\n') {
          const BlockWalk walk = walkBlocks(skip, p, dataEnd);
          p = walk.stop;
          if (walk.taken) {
            *line = walk.line;
            pos_ = static_cast<std::size_t>(p - data);
            return true;
          }
        }
        // One common line, looked for a word at a time.
        if (p >= dataEnd || *p == 0x1A) break;
        const char* const hit = firstBelow1B(p, wordEnd);
        if (!endsCommonLine(p, hit, dataEnd)) break;
        const std::string_view found(p, static_cast<std::size_t>(hit - p));
        std::uint64_t head;
        std::memcpy(&head, p, sizeof head);  // p is below wordEnd, or no CR had been found
        const bool taken = !skip(found, head);
        const char next = hit[1];
        p = hit + 1;
        if (next == '\n') {
          ++p;
        } else if (next == 0x1A) {
          metCtrlZ_ = true;
        }
        if (taken || metCtrlZ_) {
          pos_ = static_cast<std::size_t>(p - data);
          if (taken) *line = found;
          return taken;
        }
      }
      pos_ = static_cast<std::size_t>(p - data);
    }
    return false;
  }
  // The same, copied into `line`.
  FsError readLine(std::string* line);
  // Releases the file; a reader without one does nothing.
  FsError close();

 private:
  // How far the data must reach past a block's start: the block, the byte after its last CR,
  // and the first word of a line that begins there. The byte before the block is read too.
  static constexpr std::ptrdiff_t kBlockReach = kLineMaskBlock + 16;
  struct BlockWalk {
    bool taken;
    std::string_view line;  // the line taken
    const char* stop;       // where the next line begins
  };
  // readLineSkipping's common lines, found 64 bytes at a time from the masks of their CRs and
  // special bytes: within a block without a special byte other than CRs and the LFs right
  // after them, each CR ends a common line. It stops at the first line taken, or at the line
  // that holds a special byte, runs too long or reaches past the last whole block.
  template <typename Skip>
  static BlockWalk walkBlocks(Skip& skip, const char* start, const char* dataEnd) {
    for (const char* block = start; dataEnd - block >= kBlockReach; block += kLineMaskBlock) {
      const LineMasks masks = lineMasks(block);
      // The CRs before the first other special byte.
      std::uint64_t crs = masks.cr & ((masks.other & (~masks.other + 1)) - 1);
      while (crs != 0) {
        const char* const end = block + std::countr_zero(crs);
        crs &= crs - 1;
        if (end - start >= static_cast<std::ptrdiff_t>(kMaxLineLength)) {
          return {false, {}, start};
        }
        const std::string_view found(start, static_cast<std::size_t>(end - start));
        std::uint64_t head;
        std::memcpy(&head, start, sizeof head);
        const bool taken = !skip(found, head);
        start = end + (end[1] == '\n' ? 2 : 1);
        if (taken) return {true, found, start};
      }
      if (masks.other != 0) break;
    }
    return {false, {}, start};
  }

  // The first byte below 0x1B (every special byte is one) at or after `p`, looked for eight
  // bytes at a time up to a line's length; none when the words that may be read end first.
  // It may lie beyond the end of the data: the caller tells.
  static const char* firstBelow1B(const char* p, const char* wordEnd) {
    const char* const stop =
        wordEnd - p > static_cast<std::ptrdiff_t>(kMaxLineLength) ? p + kMaxLineLength : wordEnd;
    // The lowest flagged byte of a word is below 0x1B; one above it may be flagged by a borrow.
    auto flagged = [](const char* at) {
      std::uint64_t word;
      std::memcpy(&word, at, sizeof word);
      return (word - kOnes * 0x1B) & ~word & kHighBits;
    };
    for (; stop - p > 8; p += 16) {
      const std::uint64_t first = flagged(p);
      const std::uint64_t second = flagged(p + 8);
      if ((first | second) == 0) continue;
      return first != 0 ? p + std::countr_zero(first) / 8 : p + 8 + std::countr_zero(second) / 8;
    }
    if (p < stop) {
      if (const std::uint64_t last = flagged(p); last != 0) return p + std::countr_zero(last) / 8;
    }
    return nullptr;
  }
  // Whether the line that begins at `run` is a common line ending at `hit`, the first byte
  // below 0x1B from `run`: a CR within the line's length whose next byte is in the data too.
  // The bytes before it are ordinary characters, so no LF makes that CR an ordinary one.
  static bool endsCommonLine(const char* run, const char* hit, const char* dataEnd) {
    return hit != nullptr && *hit == '\r' &&
           hit - run < static_cast<std::ptrdiff_t>(kMaxLineLength) && hit + 1 < dataEnd;
  }
  // The common line at the read position, taken where it stands; false (and nothing taken)
  // for any other line.
  bool takeCommonLine(std::string_view* line) {
    if constexpr (std::endian::native == std::endian::little) {
      if (buffer_.size() < 8) return false;
      const char* const data = buffer_.data();
      const char* const run = data + pos_;
      const char* const hit = firstBelow1B(run, data + buffer_.size() - 7);
      if (!endsCommonLine(run, hit, data + end_)) return false;
      *line = std::string_view(run, static_cast<std::size_t>(hit - run));
      pos_ = static_cast<std::size_t>(hit - data) + 1;
      if (hit[1] == '\n') {
        ++pos_;
      } else if (hit[1] == 0x1A) {
        metCtrlZ_ = true;
      }
      return true;
    }
    return false;
  }

  FsError isEndedAfterRefill(bool* ended);
  // Makes at least one unread byte available unless the file is exhausted.
  FsError fill();
  bool hasByte() const { return pos_ < end_; }
  FsError readLineSlowly(std::string_view* line);

  static constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  static constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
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
