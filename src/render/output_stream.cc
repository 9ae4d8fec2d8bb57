/*
 * Sends output either to the screen or to a file. Screen text is split into lines so that the
 * console makes the line ends; file output is gathered into blocks and passed on unchanged. Both
 * report the first failure through finish().
 */
#include "render/output_stream.h"

namespace kaltor {

namespace {
constexpr std::size_t kHeldBytes = 64 * 1024;
}

void ScreenOutput::showLine(std::string_view bytes) {
  if (text_ == ScreenText::kUtf8) {
    screen_.showUtf8(bytes);
  } else {
    screen_.show(bytes);
  }
}

void ScreenOutput::write(std::string_view bytes) {
  if (failed()) return;
  if (text_ == ScreenText::kBinary) {
    screen_.show(bytes);
    return;
  }
  while (!bytes.empty() && !failed()) {
    const std::size_t end = bytes.find('\n');
    // A last piece without a line end is shown as it is, so a line may be spread over several
    // writes.
    if (end == std::string_view::npos) {
      showLine(bytes);
      return;
    }
    if (end > 0) showLine(bytes.substr(0, end));
    screen_.newLine();
    bytes.remove_prefix(end + 1);
  }
}

FsError ScreenOutput::finish() {
  // Flushed first, so that a failure in the last bytes is also reported.
  screen_.flush();
  return screen_.writeFailure();
}

FsError StreamRecords::writeRecords(const char* data, std::size_t size) {
  out_.write(std::string_view(data, size));
  return out_.failure();
}

FileOutput::FileOutput(std::unique_ptr<ReportFile> file) : file_(std::move(file)) {
  held_.reserve(kHeldBytes);
}

void FileOutput::sendHeld() {
  if (failure_ == FsError::kNone && !held_.empty()) {
    failure_ = file_->writeRecords(held_.data(), held_.size());
  }
  held_.clear();
}

void FileOutput::write(std::string_view bytes) {
  if (failure_ != FsError::kNone) return;
  // Older bytes must go out before a large piece is written directly. With 60000 bytes held, 10000
  // more would pass 65536, so the held ones are sent first.
  if (held_.size() + bytes.size() > kHeldBytes) sendHeld();
  if (bytes.size() >= kHeldBytes) {
    if (failure_ == FsError::kNone) failure_ = file_->writeRecords(bytes.data(), bytes.size());
    return;
  }
  held_.insert(held_.end(), bytes.begin(), bytes.end());
}

void FileOutput::discard() {
  held_.clear();
  if (file_) file_->discard();
  file_.reset();
}

FsError FileOutput::finish() {
  sendHeld();
  if (!file_) return failure_;
  // After a failure the file is discarded and never closed, so an incomplete one is not put in
  // place.
  if (failure_ != FsError::kNone) {
    discard();
    return failure_;
  }
  const FsError closed = file_->close();
  file_.reset();
  if (failure_ == FsError::kNone) failure_ = closed;
  return failure_;
}

}  // namespace kaltor
