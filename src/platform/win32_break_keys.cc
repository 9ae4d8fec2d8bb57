/*
 * Passes Ctrl-C and Ctrl-Break, while armed, to a waiting prompt through one manual-reset event.
 */
#include "platform/win32_break_keys.h"

#include <atomic>

namespace kaltor {

namespace {

std::atomic<bool> armed{false};
HANDLE event = nullptr;

BOOL WINAPI onControlEvent(DWORD type) {
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
  if (armed.load() && event != nullptr) SetEvent(event);
  return TRUE;
}

}  // namespace

bool installBreakKeyHandler() {
  if (event == nullptr) event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return SetConsoleCtrlHandler(onControlEvent, TRUE) != 0;
}

HANDLE breakKeyEvent() {
  return event;
}

void armBreakKeys(bool on) {
  // The event stays set until it is reset here; an old press would otherwise break off the next
  // answer.
  if (on && event != nullptr) ResetEvent(event);
  armed.store(on);
}

}  // namespace kaltor
