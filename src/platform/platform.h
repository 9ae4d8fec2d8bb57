#pragma once

#include <memory>

#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"

namespace kaltor {

// Everything a run needs of the operating system.
struct Platform {
  std::unique_ptr<FileSystem> fileSystem;
  std::unique_ptr<Console> console;
  std::unique_ptr<Keyboard> keyboard;
};

// The platform of the machine the program runs on, set up for one run.
Platform makeSystemPlatform();

// For a run that asks nothing: standard output as a screen (control bytes shown safely on a
// terminal, bytes unchanged to a pipe or file) and the file system. The break key keeps the
// system's meaning.
struct OutputPlatform {
  std::unique_ptr<FileSystem> fileSystem;
  std::unique_ptr<Console> screen;
};
OutputPlatform makeOutputPlatform();

}  // namespace kaltor
