#include "platform/raw_mode.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace kaltor {

namespace {

constexpr std::array<int, 3> kEndingSignals = {SIGTERM, SIGHUP, SIGQUIT};

// Read by the signal handler, so kept outside the object.
termios savedSettings{};
volatile sig_atomic_t savedFd = -1;
std::array<struct sigaction, kEndingSignals.size()> previousActions{};
std::array<bool, kEndingSignals.size()> installed{};

void restoreSettings(int fd) {
  // TCSADRAIN keeps what was typed ahead: it belongs to the next answer.
  while (::tcsetattr(fd, TCSADRAIN, &savedSettings) != 0 && errno == EINTR) {
  }
}

extern "C" void restoreAndEnd(int signal) {
  const int saved = errno;
  if (savedFd >= 0) restoreSettings(savedFd);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
  errno = saved;
}

void restoreHandlers() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    // Putting back an action that was in place a moment ago does not fail.
    if (installed[i]) (void)::sigaction(kEndingSignals[i], &previousActions[i], nullptr);
    installed[i] = false;
  }
}

}  // namespace

RawMode::RawMode(int fd) : fd_(fd) {
  if (savedFd >= 0 || ::tcgetattr(fd_, &savedSettings) != 0) return;
  termios raw = savedSettings;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;

  // The handlers are in place before the settings change, so no moment is left uncovered.
  savedFd = fd_;
  struct sigaction action {};
  action.sa_handler = restoreAndEnd;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    installed[i] = false;
    // A signal that was ignored when the program started (nohup) stays ignored.
    if (::sigaction(kEndingSignals[i], nullptr, &previousActions[i]) != 0) continue;
    if (previousActions[i].sa_handler == SIG_IGN) continue;
    installed[i] = ::sigaction(kEndingSignals[i], &action, nullptr) == 0;
  }
  if (::tcsetattr(fd_, TCSADRAIN, &raw) == 0) {
    active_ = true;
    return;
  }
  restoreHandlers();
  savedFd = -1;
}

RawMode::~RawMode() {
  if (!active_) return;
  restoreSettings(fd_);
  restoreHandlers();
  savedFd = -1;
}

}  // namespace kaltor
