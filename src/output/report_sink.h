#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "output/control_bytes.h"
#include "output/failure.h"
#include "output/fixed_moves.h"
#include "platform/file_system.h"

namespace kaltor {

// The report file as a sink: bytes are stored unchanged and written in whole records
// (kRecordSize); the column is 1 plus an 8-bit counter of the characters since the last CR.
class ReportSink {
 public:
  // `recordsPerWrite` whole records are collected before they go to the file together.
  explicit ReportSink(std::unique_ptr<ReportFile> file, std::size_t recordsPerWrite = 256);

  int column() const { return 1 + counter_; }
  // Whether `size` more bytes would be stored without a write to the file (and so without a
  // failure).
  bool holdsWithoutWriting(std::size_t size) const {
    return file_ != nullptr && size <= buffer_.size() - fill_;
  }
  bool isOpen() const { return file_ != nullptr; }

  // Each of these returns the failure that closed the file, if one did.
  std::optional<Failure> writeText(std::string_view text);
  // Text without control bytes: every byte counts one column. The same as writeText, without
  // looking at the bytes again.
  std::optional<Failure> writePrintable(std::string_view text) {
    counter_ = static_cast<std::uint8_t>(counter_ + text.size());
    return store(text);
  }
  // The same for the first `size` bytes of `padded`: where the buffer has room for all of
  // `padded`, it is copied whole in moves of a fixed size (the bytes past the text land where
  // the next bytes go, or the filler of the last record).
  template <std::size_t N>
  std::optional<Failure> writePrintable(const std::array<char, N>& padded, std::size_t size) {
    if (file_ == nullptr || N > buffer_.size() - fill_) {
      return writePrintable(std::string_view(padded.data(), size));
    }
    counter_ = static_cast<std::uint8_t>(counter_ + size);
    copyFixed<N>(buffer_.data() + fill_, padded.data());
    fill_ += size;
    return std::nullopt;
  }
  std::optional<Failure> endLine() {
    counter_ = 0;
    return store("\r\n");
  }
  std::optional<Failure> moveToColumn(int target);
  // Stores the end-of-file byte, writes the last record whole and closes the file.
  std::optional<Failure> close();

 private:
  std::optional<Failure> store(std::string_view bytes) {
    if (!file_) return std::nullopt;
    // Most pieces fit in the buffer as it is.
    if (bytes.size() <= buffer_.size() - fill_) {
      copyBytes(buffer_.data() + fill_, bytes.data(), bytes.size());
      fill_ += bytes.size();
      return std::nullopt;
    }
    return storeInBatches(bytes);
  }
  std::optional<Failure> storeInBatches(std::string_view bytes);
  std::optional<Failure> writeOut(std::size_t size);
  std::optional<Failure> abandon(FsError error);

  std::unique_ptr<ReportFile> file_;
  std::vector<char> buffer_;
  std::size_t fill_ = 0;
  std::uint8_t counter_ = 0;
};

}  // namespace kaltor
