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

}  // namespace kaltor
