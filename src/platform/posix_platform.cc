#include <langinfo.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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
#if defined(__GLIBC__)
  // glibc raises its threshold for mapping a block on its own up to 32 MiB each time a mapped
  // block is freed (the read-ahead's, among others); an analysis run's arrays then grow by
  // doubling inside the heap, where the block left behind stays resident. Set, it stays put.
  // 0 when refused, which only leaves the threshold as it was.
  static_cast<void>(::mallopt(M_MMAP_THRESHOLD, 256 << 10));
#endif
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
