#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "output/failure.h"
#include "platform/file_system.h"

namespace kaltor {

// The report file as a sink: bytes are stored unchanged and written in whole records
// (kRecordSize); the column is 1 plus an 8-bit counter of the characters since the last CR.
class ReportSink {
 public:
  // `recordsPerWrite` whole records are collected before they go to the file together.
  explicit ReportSink(std::unique_ptr<ReportFile> file, std::size_t recordsPerWrite = 256);

  int column() const { return 1 + counter_; }
  bool isOpen() const { return file_ != nullptr; }

  // Each of these returns the failure that closed the file, if one did.
  std::optional<Failure> writeText(std::string_view text);
  std::optional<Failure> endLine();
  std::optional<Failure> moveToColumn(int target);
  // Stores the end-of-file byte, writes the last record whole and closes the file.
  std::optional<Failure> close();

 private:
  std::optional<Failure> store(std::string_view bytes);
  std::optional<Failure> writeOut(std::size_t size);
  std::optional<Failure> abandon(FsError error);

  std::unique_ptr<ReportFile> file_;
  std::vector<char> buffer_;
  std::size_t fill_ = 0;
  std::uint8_t counter_ = 0;
};

}  // namespace kaltor
