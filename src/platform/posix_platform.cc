#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstring>

#include "console/plain_keyboard.h"
#include "platform/fd_byte_input.h"
#include "platform/platform.h"
#include "platform/posix_console.h"
#include "platform/posix_file_system.h"
#include "platform/terminal_keyboard.h"

namespace kaltor {

Platform makeSystemPlatform() {
  // A closed screen pipe loses output but never ends the run, and the break key is only
  // acted on at a prompt, where the keyboard reads it as a key.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGINT, SIG_IGN);

  const bool screenIsTerminal = ::isatty(STDOUT_FILENO) == 1;
  const bool keyboardIsTerminal = ::isatty(STDIN_FILENO) == 1;
  bool utf8 = false;
  if ((screenIsTerminal || keyboardIsTerminal) && std::setlocale(LC_CTYPE, "") != nullptr) {
    utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  }

  Platform platform;
  platform.fileSystem = std::make_unique<PosixFileSystem>();
  auto console = std::make_unique<PosixConsole>(STDOUT_FILENO, screenIsTerminal, utf8);
  if (keyboardIsTerminal) {
    platform.keyboard = std::make_unique<TerminalKeyboard>(STDIN_FILENO, *console);
  } else {
    platform.keyboard =
        std::make_unique<PlainKeyboard>(std::make_unique<FdByteInput>(STDIN_FILENO));
  }
  platform.console = std::move(console);
  return platform;
}

OutputPlatform makeOutputPlatform() {
  // A closed pipe is a failed write, reported with exit status 1, not the end of the process.
  std::signal(SIGPIPE, SIG_IGN);
  const bool screenIsTerminal = ::isatty(STDOUT_FILENO) == 1;
  bool utf8 = false;
  if (screenIsTerminal && std::setlocale(LC_CTYPE, "") != nullptr) {
    utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  }
  OutputPlatform platform;
  platform.fileSystem = std::make_unique<PosixFileSystem>();
  platform.screen = std::make_unique<PosixConsole>(STDOUT_FILENO, screenIsTerminal, utf8);
  return platform;
}

}  // namespace kaltor
