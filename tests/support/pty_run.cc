/*
 * Runs the program under test on a pseudo-terminal in a temporary folder and lets a test type,
 * send signals, wait for output and look at the files left behind. The constructor forks and
 * starts the program; from then on output is taken in by pump(), which the waiting methods call in
 * their loops. finish() drains what is left and gives the exit status. The destructor kills a
 * program that was not waited for and removes the folder.
 */
#include "pty_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <vector>

#ifndef KALTOR_BINARY
#error "KALTOR_BINARY must name the program under test"
#endif

namespace kaltor::testing {

namespace {

// Takes the text from errno, so the condition must be the result of a call that sets errno when it
// fails.
void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// A write may take only part of the bytes, so the rest goes out in the next round. An interrupted
// write is repeated.
void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    check(n > 0, "write");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

PtyRun::PtyRun(const std::map<std::string, std::string>& files, Options options) {
  // mkdtemp writes the final name over the X's, so this has to be an array and not a pointer to a
  // literal.
  char pattern[] = "/tmp/kaltor-pty-XXXXXX";
  check(::mkdtemp(pattern) != nullptr, "mkdtemp");
  folder_ = pattern;
  for (const auto& [name, content] : files) {
    std::ofstream(folder_ / name, std::ios::binary) << content;
  }

  winsize size{};
  size.ws_col = static_cast<unsigned short>(options.columns);
  size.ws_row = static_cast<unsigned short>(options.rows);
  check(::openpty(&master_, &slave_, nullptr, nullptr, &size) == 0, "openpty");
  // Taken before the fork, so start_ holds the settings the program finds and a test can compare
  // what it leaves with them.
  check(::tcgetattr(slave_, &start_) == 0, "tcgetattr");
  int keyboard[2] = {-1, -1};
  int screen[2] = {-1, -1};
  if (options.keyboardOnPipe) check(::pipe(keyboard) == 0, "pipe");
  if (options.screenOnPipe) check(::pipe(screen) == 0, "pipe");

  std::string program = "kaltor";
  // The pointers lead into program and options.arguments, which must not change before execv. The
  // null pointer added last is the end mark execv needs.
  std::vector<char*> argv{program.data()};
  for (std::string& argument : options.arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  pid_ = ::fork();
  check(pid_ >= 0, "fork");
  if (pid_ == 0) {
    // The child keeps only its three standard streams.
    ::close(master_);
    // login_tty makes the slave the controlling terminal of a new session and puts it on all three
    // standard streams, so the pipes can replace streams only after it. _exit keeps the child from
    // flushing buffers copied from this process.
    if (::login_tty(slave_) != 0) ::_exit(126);
    if (keyboard[0] >= 0) {
      ::dup2(keyboard[0], STDIN_FILENO);
      ::close(keyboard[0]);
      ::close(keyboard[1]);
    }
    if (screen[1] >= 0) {
      ::dup2(screen[1], STDOUT_FILENO);
      ::close(screen[0]);
      ::close(screen[1]);
    }
    if (::chdir(folder_.c_str()) != 0) ::_exit(126);
    // The program starts as from a terminal whatever this process inherited (run under nohup,
    // it ignores SIGHUP, and the program would keep that): the signals the tests send have
    // their default actions, and none is blocked.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (const int number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
      ::sigaction(number, &byDefault, nullptr);
    }
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::setenv("LC_ALL", options.locale, 1);
    ::setenv("TERM", "xterm", 1);
    ::execv(KALTOR_BINARY, argv.data());
    ::_exit(127);
  }
  if (keyboard[0] >= 0) {
    ::close(keyboard[0]);
    keyboardPipe_ = keyboard[1];
  }
  // As long as a write end is open here, the pipe never reports its end, and finish() waits for
  // that end.
  if (screen[1] >= 0) {
    ::close(screen[1]);
    screenPipe_ = screen[0];
  }
}

PtyRun::~PtyRun() {
  // Once finish() has collected the process, its number may belong to another one, so it must not
  // be signalled again.
  if (!exited_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  for (const int fd : {master_, slave_, keyboardPipe_, screenPipe_}) {
    if (fd >= 0) ::close(fd);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

// Takes at most one read from each stream that is ready. waitMs is an upper limit: the call
// returns as soon as there is output, so callers loop.
void PtyRun::pump(int waitMs) {
  pollfd fds[2] = {{master_, POLLIN, 0}, {screenPipe_, POLLIN, 0}};
  const int n = ::poll(fds, screenPipe_ >= 0 ? 2 : 1, waitMs);
  if (n <= 0) return;
  char buffer[4096];
  if (fds[0].revents & POLLIN) {
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got > 0) output_.append(buffer, static_cast<std::size_t>(got));
  }
  // A pipe whose writers are gone and whose bytes are all read reports POLLHUP without POLLIN. The
  // read then gives 0, and the -1 set here ends the last loop of finish().
  if (screenPipe_ >= 0 && (fds[1].revents & (POLLIN | POLLHUP))) {
    const ssize_t got = ::read(screenPipe_, buffer, sizeof buffer);
    if (got > 0) {
      pipeOutput_.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0) {
      ::close(screenPipe_);
      screenPipe_ = -1;
    }
  }
}

bool PtyRun::waitFor(std::string_view text, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // The search starts behind the previous match, so one piece of output satisfies one wait: in
    // "A>B>", two waits for ">" move consumed_ to 2 and then to 4. A wait that fails leaves it
    // alone. Only terminal output is searched, not that of the screen pipe.
    const auto at = output_.find(text, consumed_);
    if (at != std::string::npos) {
      consumed_ = at + text.size();
      return true;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    pump(20);
  }
}

bool PtyRun::waitForRawMode(bool raw) {
  // As long as waitFor waits for text: a loaded machine running the program under valgrind
  // took more than 500 rounds of pump(10).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    // Raw mode is taken to be ICANON switched off; comparing with `raw` lets the same loop wait
    // for either state.
    if (((settings().c_lflag & ICANON) == 0) == raw) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    pump(10);
  }
}

// A '|' is a pause and is not sent: "A|B" writes A, lets the program work, then writes B.
void PtyRun::type(std::string_view keys) {
  std::size_t start = 0;
  while (start <= keys.size()) {
    // Without a further '|', find gives npos and min turns it into the end of the keys. After a
    // '|' at the very end, start equals the size, an empty piece is written and the loop stops.
    const std::size_t pause = std::min(keys.find('|', start), keys.size());
    writeAll(master_, keys.substr(start, pause - start));
    if (pause == keys.size()) break;
    for (int i = 0; i < 10; ++i) pump(20);  // 200 ms, output read meanwhile
    start = pause + 1;
  }
}

void PtyRun::pipeAnswers(std::string_view bytes) {
  // Closing the pipe gives the program its end of input after these bytes, so all answers have to
  // come in one call, on a run with keyboardOnPipe set.
  writeAll(keyboardPipe_, bytes);
  ::close(keyboardPipe_);
  keyboardPipe_ = -1;
}

void PtyRun::signal(int number) {
  ::kill(pid_, number);
}

void PtyRun::resize(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  // The kernel answers a changed size with SIGWINCH to the terminal's foreground process group.
  check(::ioctl(master_, TIOCSWINSZ, &size) == 0, "TIOCSWINSZ");
}

// Returns the status as waitpid gives it, to be taken apart with WIFEXITED and the like, or -1
// when the program had to be killed after ten seconds.
int PtyRun::finish() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!exited_) {
    // WNOHANG lets the loop go on reading: a program blocked on a full terminal or pipe could not
    // end while this process only waited.
    const pid_t done = ::waitpid(pid_, &status_, WNOHANG);
    if (done == pid_) {
      exited_ = true;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      exited_ = true;
      return -1;
    }
    pump(10);
  }
  // What the program wrote before it ended.
  for (int i = 0; i < 5; ++i) pump(10);
  while (screenPipe_ >= 0) pump(100);
  return status_;
}

termios PtyRun::settings() const {
  termios now{};
  // Asked through the slave, which this process keeps open, so the settings can still be read
  // after the program has ended.
  check(::tcgetattr(slave_, &now) == 0, "tcgetattr");
  return now;
}

std::string PtyRun::file(const std::string& name) const {
  // A file that cannot be opened gives an empty string, like an empty file; exists() tells a
  // missing one apart.
  std::ifstream in(folder_ / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool PtyRun::exists(const std::string& name) const {
  return std::filesystem::exists(folder_ / name);
}

bool sameSettings(const termios& a, const termios& b) {
  // Compared field by field, since a comparison of the whole structure would take in padding bytes
  // as well.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace kaltor::testing
