#include "platform/terminal_keyboard.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "console/cp437.h"
#include "console/key_decoder.h"
#include "console/line_editor.h"
#include "console/line_redraw.h"
#include "console/plain_keyboard.h"
#include "platform/fd_byte_input.h"
#include "platform/raw_mode.h"

namespace kaltor {

namespace {

// Long enough for the rest of a key's sequence to arrive over a slow link, short enough
// that the Esc key acts at once.
constexpr int kSequenceWaitMs = 40;
constexpr int kPlainScreenWidth = 80;

int columnsOf(int fd) {
  struct winsize size {};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // the display has no failure, as the screen has none
    }
  }
}

// The typed characters are on the terminal already; only beeps go on to the screen.
class BeepOnly : public AnswerEcho {
 public:
  explicit BeepOnly(AnswerEcho& echo) : echo_(echo) {}
  void echo(char) override {}
  void beep() override { echo_.beep(); }

 private:
  AnswerEcho& echo_;
};

}  // namespace

TerminalKeyboard::TerminalKeyboard(int fd, PosixConsole& screen) : fd_(fd), screen_(screen) {
  if (screen_.isTerminal()) return;
  const int access = ::fcntl(fd_, F_GETFL);
  if (access >= 0 && (access & O_ACCMODE) == O_RDWR) {
    displayFd_ = fd_;
  } else {
    displayFd_ = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    ownsDisplayFd_ = displayFd_ >= 0;
  }
}

TerminalKeyboard::~TerminalKeyboard() {
  if (ownsDisplayFd_) ::close(displayFd_);
}

int TerminalKeyboard::readByte(int waitMs) {
  for (;;) {
    if (waitMs >= 0) {
      pollfd ready{fd_, POLLIN, 0};
      const int n = ::poll(&ready, 1, waitMs);
      if (n < 0 && errno == EINTR) continue;
      if (n == 0) return kTimedOut;
    }
    unsigned char byte = 0;
    const ssize_t n = ::read(fd_, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    return kEnd;  // hung up, or input that can't be read
  }
}

int TerminalKeyboard::displayWidth() const {
  int width = screen_.isTerminal() ? screen_.lineWidth() : kPlainScreenWidth;
  const int columns = screen_.isTerminal() ? screen_.terminalColumns() : columnsOf(displayFd_);
  if (columns > 0 && columns < width) width = columns;
  return width;
}

void TerminalKeyboard::display(std::string_view bytes) {
  if (screen_.isTerminal()) {
    screen_.writeRaw(bytes);
    screen_.flush();
  } else if (displayFd_ >= 0) {
    writeAll(displayFd_, bytes);
  }
}

Answer TerminalKeyboard::readCooked(AnswerEcho& echo) {
  // Raw mode was refused: the terminal's own line editing and echo serve.
  BeepOnly beeps(echo);
  PlainKeyboard plain(std::make_unique<FdByteInput>(fd_));
  return plain.readAnswer({}, beeps);
}

Answer TerminalKeyboard::readAnswer(std::string_view prompt, AnswerEcho& echo) {
  screen_.flush();
  RawMode raw(fd_);
  if (!raw.active()) return readCooked(echo);

  const bool separateDisplay = !screen_.isTerminal();
  const ShowBytes show = [utf8 = screen_.utf8()](std::string& out, std::string_view bytes) {
    appendShown(out, bytes, utf8);
  };
  LineEditor editor;
  KeyDecoder decoder;
  int row =
      separateDisplay ? 0 : rowAfterPrompt(prompt.size(), displayWidth(), screen_.lineWidth());
  // The width is read again for every redraw, so that a terminal resized meanwhile gets rows
  // of its new width. The rows already drawn keep their line ends, so the row the cursor
  // stands on is still counted right (a terminal that rewraps its lines on a resize may keep
  // one stale row of the old layout, once).
  const auto redraw = [&](std::size_t cursor) {
    Redraw r = redrawLine(prompt, editor.text(), cursor, displayWidth(), row, show);
    row = r.cursorRow;
    display(r.bytes);
  };
  if (separateDisplay) redraw(0);

  Answer answer;
  int refused = 0;  // beeps owed to a screen that gets the answer only once it is typed
  for (;;) {
    const int byte = readByte(decoder.pending() ? kSequenceWaitMs : -1);
    if (byte == kEnd) break;
    const auto key =
        byte == kTimedOut ? decoder.timeout() : decoder.feed(static_cast<unsigned char>(byte));
    if (!key) continue;
    const EditResult result = editor.press(*key);
    if (result == EditResult::kRefused) {
      if (separateDisplay) {
        display("\a");
        ++refused;
      } else {
        echo.beep();
        screen_.flush();
      }
    } else if (result == EditResult::kContinue) {
      redraw(editor.cursor());
    } else {
      answer.broken = result == EditResult::kBroken;
      break;
    }
  }
  // The line end that follows goes after the whole answer.
  if (editor.cursor() != editor.text().size()) redraw(editor.text().size());
  if (separateDisplay) {
    display("\r\n");
    for (const char c : editor.text()) echo.echo(c);
    for (; refused > 0; --refused) echo.beep();
  }
  answer.text = editor.text();
  return answer;
}

}  // namespace kaltor
