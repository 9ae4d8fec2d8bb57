#pragma once

#include <span>
#include <string_view>

namespace kaltor {

// What the command line asks for. A run takes its input from the dialogue alone; the only
// arguments acted on are the two that print something and exit.
enum class Request { kRun, kShowHelp, kShowVersion };

// The command line as main receives it, the program's name first. The first --help or
// --version among the arguments decides; every other argument is ignored.
Request requestFrom(std::span<const char* const> commandLine);

// The text printed for --help and for --version, each ending with a line end.
std::string_view helpText();
std::string_view versionText();

}  // namespace kaltor
