/*
 * Sorts Windows error codes into the FsError kinds that the file classes report, so that callers
 * deal with a kind of failure and not with single codes; a code without a case becomes kOther.
 */
#include "platform/win32_errors.h"

#include <windows.h>

namespace kaltor {

namespace {
// Not declared by every SDK's headers.
constexpr unsigned long kDiskQuotaExceeded = 1295;
}  // namespace

FsError fsErrorFromWin32(unsigned long error) {
  switch (error) {
    // Needs its own case, as the default would turn success into a failure.
    case ERROR_SUCCESS:
      return FsError::kNone;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_DRIVE:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return FsError::kNotFound;
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_NO_MEDIA_IN_DRIVE:
    case ERROR_UNRECOGNIZED_MEDIA:
    case ERROR_DEVICE_NOT_CONNECTED:
      return FsError::kNotReady;
    case ERROR_WRITE_PROTECT:
      return FsError::kWriteProtected;
    // Win32ReportFile also passes this code itself when a write succeeds but takes no bytes.
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kDiskQuotaExceeded:
    case ERROR_FILE_TOO_LARGE:
      return FsError::kDiskFull;
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return FsError::kMedia;
    case ERROR_ACCESS_DENIED:
      return FsError::kPermission;
    case ERROR_TOO_MANY_OPEN_FILES:
      return FsError::kTooManyFiles;
    case ERROR_INVALID_HANDLE:
      return FsError::kNotOpen;
    case ERROR_BROKEN_PIPE:
    // A write gets this code when the other end of the pipe is closing, so it counts as broken
    // too.
    case ERROR_NO_DATA:
      return FsError::kBrokenPipe;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return FsError::kOutOfMemory;
    default:
      return FsError::kOther;
  }
}

}  // namespace kaltor
