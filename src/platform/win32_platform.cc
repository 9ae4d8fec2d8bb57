#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "console/plain_keyboard.h"
#include "platform/fd_byte_input.h"
#include "platform/platform.h"
#include "platform/win32_break_keys.h"
#include "platform/win32_console.h"
#include "platform/win32_console_keyboard.h"
#include "platform/win32_file_system.h"

namespace kaltor {

namespace {

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

}  // namespace

Platform makeSystemPlatform() {
  // The break keys are only acted on at a prompt. Should the handler not be set, they keep
  // the system's meaning: the program ends, as it would without one.
  static_cast<void>(installBreakKeyHandler());

  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const bool screenIsConsole = isConsole(output);
  const bool keyboardIsConsole = isConsole(input);

  Platform platform;
  platform.fileSystem = std::make_unique<Win32FileSystem>();
  auto console = std::make_unique<Win32Console>(output, screenIsConsole);
  if (keyboardIsConsole && screenIsConsole) {
    platform.keyboard = std::make_unique<Win32ConsoleKeyboard>(input, *console);
  } else {
    // Answers from a pipe or file are bytes, unchanged: no CR LF folding, no Ctrl-Z end.
    // Should the mode not change, text mode still reads plain answers the same way.
    if (_setmode(_fileno(stdin), _O_BINARY) == -1) std::clearerr(stdin);
    platform.keyboard =
        std::make_unique<PlainKeyboard>(std::make_unique<FdByteInput>(_fileno(stdin)));
  }
  platform.console = std::move(console);
  return platform;
}

OutputPlatform makeOutputPlatform() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  OutputPlatform platform;
  platform.fileSystem = std::make_unique<Win32FileSystem>();
  platform.screen = std::make_unique<Win32Console>(output, isConsole(output));
  return platform;
}

}  // namespace kaltor
