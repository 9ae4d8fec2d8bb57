#pragma once

#include <string>

#include "platform/file_system.h"

namespace kaltor::testing {

// A report file as it must be on disk: the text, the end byte 0x1A and zero filler up to the
// next record boundary.
inline std::string completedReport(const std::string& text) {
  const std::size_t size = text.size() + 1;
  return text + '\x1a' + std::string((kRecordSize - size % kRecordSize) % kRecordSize, '\0');
}

}  // namespace kaltor::testing
