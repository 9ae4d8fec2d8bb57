#pragma once

#include <termios.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kaltor::testing {

// Runs the real kaltor program in an empty folder with the files given, its standard streams
// on a pseudo-terminal of the given size (or, when asked, one of them on a pipe), for tests
// that type keys at it the way a user does.
class PtyRun {
 public:
  struct Options {
    int columns = 80;
    int rows = 24;
    const char* locale = "C.UTF-8";
    bool keyboardOnPipe = false;              // answers from a pipe, screen on the terminal
    bool screenOnPipe = false;                // screen to a pipe, keyboard on the terminal
    std::vector<std::string> arguments = {};  // the command line after the program's name
  };

  PtyRun(const std::map<std::string, std::string>& files, Options options);
  ~PtyRun();
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  // Waits until the terminal output holds `text` after what earlier waits consumed; false on
  // timeout.
  bool waitFor(std::string_view text, std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Waits until the program has put the terminal into raw mode, or back out of it.
  bool waitForRawMode(bool raw);
  // Types bytes at the terminal; each '|' stands for a pause longer than the Esc key's wait.
  void type(std::string_view keys);
  // Writes to the keyboard pipe (keyboardOnPipe) and closes it.
  void pipeAnswers(std::string_view bytes);
  void signal(int number);
  // Gives the terminal a new size, as a user resizing the window does.
  void resize(int columns, int rows);
  // Waits for the program to end; its wait status, or -1 when it had to be killed.
  int finish();

  termios settings() const;  // the terminal's settings now
  const termios& settingsAtStart() const { return start_; }
  const std::string& terminalOutput() const { return output_; }
  const std::string& pipeOutput() const { return pipeOutput_; }
  std::string file(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  void pump(int waitMs);

  std::filesystem::path folder_;
  int master_ = -1;
  int slave_ = -1;
  int keyboardPipe_ = -1;
  int screenPipe_ = -1;
  int pid_ = -1;
  int status_ = 0;
  bool exited_ = false;
  termios start_{};
  std::string output_;
  std::size_t consumed_ = 0;
  std::string pipeOutput_;
};

// Equal in every field that a program can change with tcsetattr.
bool sameSettings(const termios& a, const termios& b);

}  // namespace kaltor::testing
