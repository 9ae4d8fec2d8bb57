#include "scanner/line_reader.h"

#include <algorithm>

#include "bytes/control_bytes.h"

namespace kaltor {

namespace {

// Bytes that need more than being appended to the line. An LF is appended like any other
// character; it only matters to a CR that follows it, which looks back at the line.
constexpr ControlBytes kSpecial = controlBytes({kCr, kNul, kCtrlZ});

const char* findSpecial(const char* p, const char* end) {
  return findControlByte(p, end, kSpecial);
}

}  // namespace

LineReader::LineReader(std::size_t bufferSize) : bufferSize_(bufferSize ? bufferSize : 1) {}

void LineReader::attach(std::unique_ptr<SourceFile> file) {
  if (buffer_.empty()) {
    buffer_.resize(bufferSize_);
    assembled_.reserve(kMaxLineLength);
  }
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

FsError LineReader::isEndedAfterRefill(bool* ended) {
  if (metCtrlZ_) {
    *ended = true;
    return FsError::kNone;
  }
  if (const FsError error = fill(); error != FsError::kNone) return error;
  *ended = !hasByte() || buffer_[pos_] == kCtrlZ;
  return FsError::kNone;
}

FsError LineReader::readLineSlowly(std::string_view* line) {
  if (const FsError error = fill(); error != FsError::kNone) return error;
  // A line of ordinary characters and a CR whose next byte is in the buffer too is handed out
  // where it stands.
  const char* data = buffer_.data();
  const char* run = data + pos_;
  const char* limit = data + std::min(end_, pos_ + kMaxLineLength);
  const char* stop = findSpecial(run, limit);
  pos_ = static_cast<std::size_t>(stop - data);
  if (stop != limit && pos_ + 1 < end_ && *stop == kCr && (stop == run || stop[-1] != kLf)) {
    *line = std::string_view(run, static_cast<std::size_t>(stop - run));
    ++pos_;
    if (buffer_[pos_] == kLf) {
      ++pos_;
    } else if (buffer_[pos_] == kCtrlZ) {
      metCtrlZ_ = true;
    }
    return FsError::kNone;
  }
  // Anything else is put together from where the search stopped.
  assembled_.assign(run, stop);
  const FsError error = assembleRest(&assembled_);
  *line = assembled_;
  return error;
}

FsError LineReader::readLine(std::string* line) {
  std::string_view view;
  const FsError error = readLine(&view);
  line->assign(view);
  return error;
}

FsError LineReader::assembleRest(std::string* line) {
  while (line->size() < kMaxLineLength) {
    if (const FsError error = fill(); error != FsError::kNone) return error;
    if (!hasByte()) return FsError::kNone;  // the physical end ends the line

    // Ordinary characters, LFs among them, go over in runs up to the next special byte or the
    // length limit.
    const char* data = buffer_.data();
    const char* run = data + pos_;
    const char* stop =
        findSpecial(run, data + std::min(end_, pos_ + (kMaxLineLength - line->size())));
    if (stop != run) {
      line->append(run, stop);
      pos_ = static_cast<std::size_t>(stop - data);
      continue;
    }

    switch (data[pos_++]) {
      case kNul:
        break;  // dropped as if absent
      case kCtrlZ:
        metCtrlZ_ = true;
        return FsError::kNone;
      default:  // kCr
        // A CR right after an LF of the line (NULs between them are absent) is ordinary.
        if (!line->empty() && line->back() == kLf) {
          line->push_back(kCr);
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
