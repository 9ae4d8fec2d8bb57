#include "scanner/line_reader.h"

#include <array>

namespace kaltor {

namespace {

constexpr char kCr = 0x0D;
constexpr char kLf = 0x0A;
constexpr char kNul = 0x00;
constexpr char kCtrlZ = 0x1A;

// Bytes that need more than being appended to the line.
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> table{};
  for (const char c : {kCr, kLf, kNul, kCtrlZ}) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

}  // namespace

LineReader::LineReader(std::size_t bufferSize) : bufferSize_(bufferSize ? bufferSize : 1) {}

void LineReader::attach(std::unique_ptr<SourceFile> file) {
  if (buffer_.empty()) buffer_.resize(bufferSize_);
  file_ = std::move(file);
  pos_ = end_ = 0;
  exhausted_ = metCtrlZ_ = false;
}

FsError LineReader::fill() {
  if (hasByte() || exhausted_) return FsError::kNone;
  const SourceFile::ReadResult result = file_->read(buffer_.data(), buffer_.size());
  if (result.error != FsError::kNone) return result.error;
  pos_ = 0;
  end_ = result.bytes;
  if (end_ == 0) exhausted_ = true;
  return FsError::kNone;
}

FsError LineReader::isEnded(bool* ended) {
  if (metCtrlZ_) {
    *ended = true;
    return FsError::kNone;
  }
  if (const FsError error = fill(); error != FsError::kNone) return error;
  *ended = !hasByte() || buffer_[pos_] == kCtrlZ;
  return FsError::kNone;
}

FsError LineReader::readLine(std::string* line) {
  line->clear();
  bool afterOrdinaryLf = false;  // the line so far ends in an LF that is part of it
  while (line->size() < kMaxLineLength) {
    if (const FsError error = fill(); error != FsError::kNone) return error;
    if (!hasByte()) return FsError::kNone;  // the physical end ends the line

    // Plain characters go over in runs, up to the next special byte or the length limit.
    const char* data = buffer_.data();
    std::size_t stop = pos_;
    const std::size_t limit = std::min(end_, pos_ + (kMaxLineLength - line->size()));
    while (stop < limit && !kSpecial[static_cast<unsigned char>(data[stop])]) ++stop;
    if (stop > pos_) {
      line->append(data + pos_, stop - pos_);
      pos_ = stop;
      afterOrdinaryLf = false;
      continue;
    }

    const char byte = data[pos_++];
    switch (byte) {
      case kNul:
        break;  // dropped as if absent
      case kLf:
        line->push_back(kLf);
        afterOrdinaryLf = true;
        break;
      case kCtrlZ:
        metCtrlZ_ = true;
        return FsError::kNone;
      case kCr:
        if (afterOrdinaryLf) {
          line->push_back(kCr);
          afterOrdinaryLf = false;
          break;
        }
        // The line ends; an LF after the CR goes with it, a Ctrl-Z ends the file.
        if (const FsError error = fill(); error != FsError::kNone) return error;
        if (hasByte()) {
          if (buffer_[pos_] == kLf) {
            ++pos_;
          } else if (buffer_[pos_] == kCtrlZ) {
            metCtrlZ_ = true;
          }
        }
        return FsError::kNone;
    }
  }
  return FsError::kNone;
}

FsError LineReader::close() {
  if (!file_) return FsError::kNone;
  const FsError error = file_->close();
  file_.reset();
  return error;
}

}  // namespace kaltor
