#include <cstddef>
#include <cstdio>

#include "app/arguments.h"
#include "platform/platform.h"
#include "session/scan_session.h"

namespace {

// Prints before the platform is set up, so neither the terminal nor any file is touched.
// A failed write changes nothing: there is no other place to report it.
void print(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) return;
  static_cast<void>(std::fflush(stdout));
}

}  // namespace

int main(int argc, char** argv) {
  switch (kaltor::requestFrom({argv, static_cast<std::size_t>(argc)})) {
    case kaltor::Request::kShowHelp:
      print(kaltor::helpText());
      return 0;
    case kaltor::Request::kShowVersion:
      print(kaltor::versionText());
      return 0;
    case kaltor::Request::kRun:
      break;
  }
  kaltor::Platform platform = kaltor::makeSystemPlatform();
  const kaltor::RunEnd end = kaltor::ScanSession(platform).run();
  return end == kaltor::RunEnd::kFatalFailure ? 1 : 0;
}
