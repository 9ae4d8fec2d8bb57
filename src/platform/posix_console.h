#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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
  void showUtf8(std::string_view text) override;
  void newLine() override { appendByte('\n'); }
  void beep() override { appendByte('\a'); }
  void flush() override;

  bool isTerminal() const { return isTerminal_; }
  bool utf8() const { return utf8_; }
  // Bytes sent as they are: a line editor's cursor movements and redraws.
  void writeRaw(std::string_view bytes) { append(bytes); }
  // The terminal's current width in columns, 0 when unknown.
  int terminalColumns() const;

 private:
  // Adds bytes to what is waiting to be written; a full buffer is written first.
  void append(std::string_view bytes) {
    if (bytes.size() > out_.size() - used_) return appendPastTheEnd(bytes);
    std::memcpy(out_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  void appendByte(char byte) {
    if (used_ == out_.size()) flush();
    out_[used_++] = byte;
  }
  void appendPastTheEnd(std::string_view bytes);

  int fd_;
  bool isTerminal_;
  bool utf8_;
  int width_;
  std::vector<char> out_;  // written out when full, and by flush
  std::size_t used_ = 0;
  std::string shown_;  // the terminal's form of the bytes shown
};

}  // namespace kaltor
