#pragma once

#include "platform/fs_error.h"

namespace kaltor {

// errno as the kind of failure it stands for.
FsError fsErrorFromErrno(int error);

}  // namespace kaltor
