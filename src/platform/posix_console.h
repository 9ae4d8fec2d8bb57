#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

namespace kaltor {

// Standard output as the screen. On a terminal, bytes outside printable ASCII are shown as
// their code page 437 glyphs so that nothing from a source file acts as a control sequence.
// On a pipe or file, every byte goes out unchanged: an exact transcript.
class PosixConsole final : public Console {
 public:
  PosixConsole(int fd, bool isTerminal, bool utf8);
  ~PosixConsole() override;

  int lineWidth() const override { return width_; }
  void clearScreen() override;
  void show(std::string_view bytes) override;
  void newLine() override {
    out_.push_back('\n');
    flushIfFull();
  }
  void beep() override { out_.push_back('\a'); }
  void flush() override;
  FsError writeFailure() const override { return failure_; }

  bool isTerminal() const { return isTerminal_; }
  bool utf8() const { return utf8_; }
  // Bytes sent as they are: a line editor's cursor movements and redraws.
  void writeRaw(std::string_view bytes) { out_.append(bytes); }
  // The terminal's current width in columns, 0 when unknown.
  int terminalColumns() const;

 private:
  void flushIfFull();

  int fd_;
  bool isTerminal_;
  bool utf8_;
  int width_;
  std::string out_;
  FsError failure_ = FsError::kNone;
};

}  // namespace kaltor
