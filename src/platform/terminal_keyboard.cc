#include "platform/terminal_keyboard.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace kaltor {

namespace {

constexpr char kBreak = 0x03;

// Raw input while one answer is typed; output processing stays on.
class RawMode {
 public:
  explicit RawMode(int fd) : fd_(fd) {
    if (::tcgetattr(fd_, &saved_) != 0) return;
    termios raw = saved_;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    active_ = ::tcsetattr(fd_, TCSAFLUSH, &raw) == 0;
  }
  ~RawMode() {
    if (active_) ::tcsetattr(fd_, TCSAFLUSH, &saved_);
  }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

 private:
  int fd_;
  termios saved_{};
  bool active_ = false;
};

}  // namespace

Answer TerminalKeyboard::readAnswer(std::string_view, AnswerEcho& echo) {
  Answer answer;
  RawMode raw(fd_);
  for (;;) {
    screen_.flush();
    char byte = 0;
    const ssize_t n = ::read(fd_, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || byte == '\r' || byte == '\n') break;
    if (byte == kBreak) {
      answer.broken = true;
      break;
    }
    if (byte == 0x7F || byte == 0x08) {
      if (!answer.text.empty()) {
        answer.text.pop_back();
        screen_.writeRaw("\b \b");
      }
      continue;
    }
    if (static_cast<unsigned char>(byte) < 0x20) continue;
    if (answer.text.size() >= kMaxAnswer) {
      echo.beep();
      continue;
    }
    answer.text.push_back(byte);
    echo.echo(byte);
  }
  screen_.flush();
  return answer;
}

}  // namespace kaltor
