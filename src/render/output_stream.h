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
};

// Standard output through the screen: on a terminal, bytes that are not printable ASCII are
// shown as code page 437 characters; to a pipe or a file they pass as they are. A text output
// gets the system's line ends; a binary one (the report format) goes out byte for byte.
// A failed write (a closed pipe, a full disk) is the failure finish() returns.
class ScreenOutput : public OutputStream {
 public:
  ScreenOutput(Console& screen, bool binary) : screen_(screen), binary_(binary) {}
  void write(std::string_view bytes) override;
  FsError finish() override;

 private:
  Console& screen_;
  bool binary_;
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

// A file, created as the report file is (an old entry removed, never written through a
// link), its bytes unchanged.
class FileOutput : public OutputStream {
 public:
  explicit FileOutput(std::unique_ptr<ReportFile> file);
  void write(std::string_view bytes) override;
  FsError finish() override;

 private:
  void sendHeld();

  std::unique_ptr<ReportFile> file_;
  std::vector<char> held_;
  FsError failure_ = FsError::kNone;
};

}  // namespace kaltor
