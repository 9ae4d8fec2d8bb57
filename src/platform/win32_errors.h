#pragma once

#include "platform/fs_error.h"

namespace kaltor {

// A Windows system error code (GetLastError) as the kind of failure it stands for.
FsError fsErrorFromWin32(unsigned long error);

}  // namespace kaltor
