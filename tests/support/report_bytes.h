#pragma once

#include <string>

namespace kaltor::testing {

// A report file as it must be on disk: the text, the end byte 0x1A and zero filler up to the
// next 128-byte boundary.
inline std::string completedReport(const std::string& text) {
  constexpr std::size_t kRecord = 128;
  const std::size_t size = text.size() + 1;
  return text + '\x1a' + std::string((kRecord - size % kRecord) % kRecord, '\0');
}

}  // namespace kaltor::testing
