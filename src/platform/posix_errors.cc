/*
 * Turns an errno value into an FsError with a single switch, several codes sharing one kind and
 * unlisted ones becoming kOther.
 */
#include "platform/posix_errors.h"

#include <cerrno>

namespace kaltor {

FsError fsErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return FsError::kNone;
    case ENOENT:
    // A path that runs through something other than a folder, or is too long, names no entry
    // either.
    case ENOTDIR:
    case ENAMETOOLONG:
      return FsError::kNotFound;
    case ELOOP:
      return FsError::kTooManyLinks;
    case EACCES:
    case EPERM:
      return FsError::kPermission;
    case EMFILE:
    case ENFILE:
      return FsError::kTooManyFiles;
    case EISDIR:
      return FsError::kIsFolder;
    case EBADF:
      return FsError::kNotOpen;
    case EPIPE:
      return FsError::kBrokenPipe;
    case ENOMEM:
      return FsError::kOutOfMemory;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    // Not every POSIX system defines this code, so the case is compiled only where it exists.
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
