#include "platform/posix_errors.h"

#include <cerrno>

namespace kaltor {

FsError fsErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return FsError::kNone;
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return FsError::kNotFound;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return FsError::kNotReady;
    case EROFS:
      return FsError::kWriteProtected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FsError::kDiskFull;
    case EIO:
      return FsError::kMedia;
    default:
      return FsError::kOther;
  }
}

}  // namespace kaltor
