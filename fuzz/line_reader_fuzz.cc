// The line reader against a byte-by-byte model of the source-line rules, with the file
// handed out in chunks and read through a buffer whose sizes the input chooses.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "memory_file_system.h"
#include "scanner/line_reader.h"

namespace {

constexpr char kCr = 0x0D;
constexpr char kLf = 0x0A;
constexpr char kCtrlZ = 0x1A;

// The lines of `bytes`, one byte at a time, with the end test before every line.
std::vector<std::string> modelLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  bool ended = false;
  while (!ended && pos < bytes.size() && bytes[pos] != kCtrlZ) {
    std::string line;
    bool afterOrdinaryLf = false;
    while (line.size() < 255 && pos < bytes.size()) {
      const char c = bytes[pos++];
      if (c == 0) continue;
      if (c == kCtrlZ) {
        ended = true;
        break;
      }
      if (c == kCr && !afterOrdinaryLf) {
        if (pos < bytes.size() && bytes[pos] == kLf) {
          ++pos;
        } else if (pos < bytes.size() && bytes[pos] == kCtrlZ) {
          ended = true;
        }
        break;
      }
      line.push_back(c);
      afterOrdinaryLf = c == kLf;
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> readerLines(const std::string& bytes, std::size_t chunk,
                                     std::size_t bufferSize) {
  kaltor::testing::MemoryFileSystem fs;
  fs.addFile("F.PRG", bytes);
  fs.setReadChunk(chunk);
  kaltor::FsError error = kaltor::FsError::kNone;
  kaltor::LineReader reader(bufferSize);
  reader.attach(fs.openForReading("F.PRG", &error));
  CHECK(reader.isOpen());
  std::vector<std::string> lines;
  std::string line;
  for (;;) {
    bool ended = false;
    CHECK(reader.isEnded(&ended) == kaltor::FsError::kNone);
    if (ended) break;
    CHECK(reader.readLine(&line) == kaltor::FsError::kNone);
    CHECK(line.size() <= kaltor::kMaxLineLength);
    CHECK(line.find('\0') == std::string::npos && line.find(kCtrlZ) == std::string::npos);
    lines.push_back(line);
    CHECK(lines.size() <= bytes.size() + 1);  // every line but a last empty one takes a byte
  }
  CHECK(reader.close() == kaltor::FsError::kNone);
  CHECK(fs.openHandles() == 0);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t chunk = 1 + data[0] % 64;
  const std::size_t bufferSize = 1 + data[1] % 300;
  const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::vector<std::string> expected = modelLines(bytes);
  CHECK(readerLines(bytes, chunk, bufferSize) == expected);
  CHECK(readerLines(bytes, 1 << 16, 1 << 16) == expected);
  return 0;
}
