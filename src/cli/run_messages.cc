/*
 * Builds one-line failure reports from a caller's phrase, a name made printable byte by byte, and
 * the words for an error code, so that a line feed inside a name can't split the report.
 */
#include "cli/run_messages.h"

namespace kaltor {

std::string shownName(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : name) {
    // Plain char may be signed, and 0xE9 would then be negative: the range test and the shift
    // below need 0 to 255.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      out.push_back(c);
    } else if (byte == '\\') {
      // Doubled so that the escapes stay unambiguous: a name that really holds `\x41` shows as
      // `\\x41`.
      out += "\\\\";
    } else {
      out += "\\x";
      // High half first: byte 0x1B gives `1`, then `B`.
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    }
  }
  return out;
}

std::string_view failureWords(FsError error) {
  switch (error) {
    case FsError::kNone:
      return "no failure";
    case FsError::kNotFound:
      return "no such file";
    case FsError::kNotReady:
      return "disk not ready";
    case FsError::kWriteProtected:
      return "disk write protected";
    case FsError::kDiskFull:
      return "disk full";
    case FsError::kMedia:
      return "disk media error";
    case FsError::kOther:
      return "refused by the system";
    case FsError::kPermission:
      return "permission denied";
    case FsError::kTooManyFiles:
      return "too many open files";
    case FsError::kIsFolder:
      return "is a folder";
    case FsError::kNotOpen:
      return "not open";
    case FsError::kBrokenPipe:
      return "broken pipe";
    case FsError::kNotRegular:
      return "is not a regular file";
    case FsError::kTooManyLinks:
      return "too many links";
    case FsError::kNoReader:
      return "a FIFO that no process reads";
    case FsError::kOutOfMemory:
      return "out of memory";
  }
  // Reached only by a value outside the enumerators above; without a default, a compiler can warn
  // of a new one left out.
  return "refused by the system";
}

std::string fileMessage(std::string_view what, std::string_view name, FsError error) {
  std::string out = "kaltor: ";
  out.append(what).append(" ").append(shownName(name)).append(": ");
  out.append(failureWords(error)).push_back('\n');
  return out;
}

}  // namespace kaltor
