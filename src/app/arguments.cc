/*
 * Compares the arguments with two exact words, in order, and holds the fixed texts that belong to
 * them. No state is kept between calls. The texts are string literals, so the views handed out
 * stay valid for the whole run and need no owner.
 */
#include "app/arguments.h"

#include "app/version.h"

namespace kaltor {

namespace {

constexpr std::string_view kHelp =
    "Usage: kaltor [--help | --version]\n"
    "\n"
    "Maps how the program files of a dBase III application call one another.\n"
    "kaltor asks two questions: the drive prefix put in front of every file name\n"
    "(empty for the current folder) and the program where the scan starts. It\n"
    "writes the indented call tree to the screen and to KALTOR.TXT in the current\n"
    "folder. The answers are read from standard input, so a run can be scripted:\n"
    "\n"
    "  printf '\\nMAIN\\n' | kaltor > screen.txt\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Any other argument is ignored. The exit status is 0, or 1 when a failure of\n"
    "the disk ends the run and leaves the report unfinished.\n"
    "See kaltor(1) for the report file, line ends and DOS file names.\n";

// KALTOR_VERSION has to be a string literal, because the three pieces are joined at compile time.
constexpr std::string_view kVersion = "kaltor " KALTOR_VERSION "\n";

}  // namespace

Request requestFrom(std::span<const char* const> commandLine) {
  // An empty command line has no program name to skip, and subspan(1) on it would be undefined.
  for (const char* argument : commandLine.subspan(commandLine.empty() ? 0 : 1)) {
    const std::string_view text = argument;
    if (text == "--help") return Request::ShowHelp;
    if (text == "--version") return Request::ShowVersion;
  }
  return Request::Run;
}

std::string_view helpText() {
  return kHelp;
}
std::string_view versionText() {
  return kVersion;
}

}  // namespace kaltor
