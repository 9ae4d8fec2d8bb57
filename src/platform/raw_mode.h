#pragma once

namespace kaltor {

// Raw input on a terminal for as long as the object lives: bytes are read one by one as
// typed, without echo, signals or flow control; output processing stays on. The settings
// found on entry are restored when it ends, and also when SIGTERM, SIGHUP or SIGQUIT end the
// program meanwhile (the signal is then delivered again with its default action). One at a
// time.
class RawMode {
 public:
  explicit RawMode(int fd);
  ~RawMode();
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  // False when the settings could not be read or changed; the terminal is then as it was.
  bool active() const { return active_; }

 private:
  int fd_;
  bool active_ = false;
};

}  // namespace kaltor
