#include "platform/platform.h"
#include "session/scan_session.h"

int main() {
  kaltor::Platform platform = kaltor::makeSystemPlatform();
  kaltor::ScanSession(platform).run();
  return 0;
}
