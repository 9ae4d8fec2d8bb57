#pragma once

#include <windows.h>

namespace kaltor {

// Ctrl-C and Ctrl-Break never end the program: they are taken by a console handler, which
// tells a waiting prompt about them and otherwise ignores them, so the scan always completes.
// False when the handler can't be set; the system's own handling then stays.
bool installBreakKeyHandler();

// Signalled when a break key is pressed while armed.
HANDLE breakKeyEvent();

// While armed (an answer is being typed), a break key signals the event.
void armBreakKeys(bool armed);

}  // namespace kaltor
