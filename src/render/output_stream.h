#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/file_system.h"

namespace kaltor {

// Where an output goes: standard output or the file of -o.
class OutputStream {
 public:
  virtual ~OutputStream() = default;
  // The next bytes. In a text output `\n` ends a line.
  virtual void write(std::string_view bytes) = 0;
  // Sends what is held back and closes; the first failure on the way, if any.
  virtual FsError finish() = 0;
  // The first failed write's failure: nothing written after it arrives, so a renderer stops.
  virtual FsError failure() const { return FsError::kNone; }
  bool failed() const { return failure() != FsError::kNone; }
  // Ends the output without keeping it, where it can be taken back (a file made anew is
  // removed and the old one left as it was).
  virtual void discard() {}
};

// What an output to the screen holds.
enum class ScreenText {
  kCp437,   // text whose names are bytes as read (the tree, the answers to the questions)
  kUtf8,    // text that is UTF-8 already (DOT, JSON)
  kBinary,  // the report format's records
};

// Standard output through the screen: on a terminal, bytes that are not printable ASCII are
// shown as code page 437 characters, and UTF-8 text as its own printable characters; to a
// pipe or a file they pass as they are. A text output gets the system's line ends; a binary
// one goes out byte for byte. A failed write (a closed pipe, a full disk) is the failure
// finish() returns.
class ScreenOutput : public OutputStream {
 public:
  ScreenOutput(Console& screen, ScreenText text) : screen_(screen), text_(text) {}
  void write(std::string_view bytes) override;
  FsError finish() override;
  FsError failure() const override { return screen_.writeFailure(); }

 private:
  void showLine(std::string_view bytes);

  Console& screen_;
  ScreenText text_;
};

// The report file's interface over a stream: its whole records go to the stream as they are.
class StreamRecords : public ReportFile {
 public:
  explicit StreamRecords(OutputStream& out) : out_(out) {}
  FsError writeRecords(const char* data, std::size_t size) override;
  FsError close() override { return FsError::kNone; }

 private:
  OutputStream& out_;
};

// A file, as FileSystem::createOutput makes it, its bytes unchanged. A failed write or a
// discard() takes the file back; finish() puts it in place.
class FileOutput : public OutputStream {
 public:
  explicit FileOutput(std::unique_ptr<ReportFile> file);
  void write(std::string_view bytes) override;
  FsError finish() override;
  FsError failure() const override { return failure_; }
  void discard() override;

 private:
  void sendHeld();

  std::unique_ptr<ReportFile> file_;
  std::vector<char> held_;
  FsError failure_ = FsError::kNone;
};

}  // namespace kaltor
