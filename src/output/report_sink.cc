/*
 * Collects the report in a buffer of whole records and writes it out when more bytes come than
 * fit. Text, blanks and line ends all pass through store, which turns to storeInBatches when a
 * piece is too long for the room left. A failed write drops the file, after which store does
 * nothing and returns no failure, so callers hear of it once. Bytes still buffered reach the file
 * only through close.
 */
#include "output/report_sink.h"

#include <cstring>

#include "output/control_bytes.h"

namespace kaltor {

namespace {
constexpr char kEndOfFile = 0x1A;
}

// Zero records count as one, since storeInBatches would never advance with an empty buffer.
ReportSink::ReportSink(std::unique_ptr<ReportFile> file, std::size_t recordsPerWrite)
    : file_(std::move(file)), buffer_(kRecordSize * (recordsPerWrite ? recordsPerWrite : 1), 0) {}

std::optional<Failure> ReportSink::writeText(std::string_view text) {
  if (!hasControlByte(text)) return writePrintable(text);
  for (const char c : text) {
    if (c == '\r') {
      // Only a CR resets the count; an LF, a tab or another control byte leaves it alone, so
      // "ab\r\nc" ends in column 2.
      counter_ = 0;
    } else if (static_cast<unsigned char>(c) >= 0x20) {
      ++counter_;  // wraps after 255, as an 8-bit counter does
    }
  }
  return store(text);
}

// From column 30, a target of 10 ends the line and stores 9 blanks. The target must be at least 1,
// the lowest column.
std::optional<Failure> ReportSink::moveToColumn(int target) {
  static constexpr std::string_view kBlanks =
      "                                                                                ";
  if (column() > target) {
    if (auto failure = endLine()) return failure;
  }
  std::size_t blanks = static_cast<std::size_t>(target - column());
  while (blanks > 0) {
    const std::size_t n = blanks < kBlanks.size() ? blanks : kBlanks.size();
    counter_ = static_cast<std::uint8_t>(counter_ + n);  // each blank counts one
    if (auto failure = store(kBlanks.substr(0, n))) return failure;
    blanks -= n;
  }
  return std::nullopt;
}

// With room for 10 bytes, a piece of 25 fills the buffer, has it written, and leaves 15 at its
// start.
std::optional<Failure> ReportSink::storeInBatches(std::string_view bytes) {
  while (!bytes.empty()) {
    // A full buffer goes out only when another byte follows.
    if (fill_ == buffer_.size()) {
      if (auto failure = writeOut(fill_)) return failure;
      fill_ = 0;
    }
    const std::size_t n = std::min(bytes.size(), buffer_.size() - fill_);
    std::memcpy(buffer_.data() + fill_, bytes.data(), n);
    fill_ += n;
    bytes.remove_prefix(n);
  }
  return std::nullopt;
}

std::optional<Failure> ReportSink::writeOut(std::size_t size) {
  const FsError error = file_->writeRecords(buffer_.data(), size);
  if (error != FsError::kNone) return abandon(error);
  return std::nullopt;
}

std::optional<Failure> ReportSink::abandon(FsError error) {
  // The file keeps what reached it; nothing more is written, not even the end byte.
  file_->close();
  // Without a file, isOpen turns false and a later close returns at once.
  file_.reset();
  return Failure{Failure::Operation::kWriteReport, error};
}

std::optional<Failure> ReportSink::close() {
  if (!file_) return std::nullopt;
  if (auto failure = store(std::string_view(&kEndOfFile, 1))) return failure;
  // The last record is written whole, its tail zero filler.
  const std::size_t used = (fill_ + kRecordSize - 1) / kRecordSize * kRecordSize;
  // Clears bytes left by earlier writes. The end byte makes fill_ at least 1, and used stays
  // within the buffer, itself a whole number of records.
  std::memset(buffer_.data() + fill_, 0, used - fill_);
  if (auto failure = writeOut(used)) return failure;
  const FsError error = file_->close();
  file_.reset();
  if (error != FsError::kNone) return Failure{Failure::Operation::kWriteReport, error};
  return std::nullopt;
}

}  // namespace kaltor
