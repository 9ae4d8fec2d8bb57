#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "memory_file_system.h"
#include "scanner/line_reader.h"

namespace kaltor {
namespace {

// The line rules applied one byte at a time, as plainly as they are stated.
std::vector<std::string> linesByTheRules(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t next = 0;
  bool metCtrlZ = false;
  auto ended = [&] { return metCtrlZ || next == bytes.size() || bytes[next] == '\x1a'; };
  while (!ended()) {
    std::string line;
    bool afterOrdinaryLf = false;
    while (line.size() < 255 && next < bytes.size()) {
      const char c = bytes[next++];
      if (c == '\0') continue;
      if (c == '\x1a') {
        metCtrlZ = true;
        break;
      }
      if (c == '\r' && !afterOrdinaryLf) {
        if (next < bytes.size() && bytes[next] == '\n') {
          ++next;
        } else if (next < bytes.size() && bytes[next] == '\x1a') {
          metCtrlZ = true;
        }
        break;
      }
      line.push_back(c);
      afterOrdinaryLf = c == '\n';
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> linesRead(const std::string& bytes, std::size_t chunk,
                                   std::size_t buffer) {
  testing::MemoryFileSystem fs;
  fs.addFile("F", bytes);
  fs.setReadChunk(chunk);
  FsError error = FsError::kNone;
  LineReader reader(buffer);
  reader.attach(fs.openForReading("F", &error));
  std::vector<std::string> lines;
  std::string line;
  bool ended = false;
  while (reader.isEnded(&ended) == FsError::kNone && !ended) {
    EXPECT_EQ(reader.readLine(&line), FsError::kNone);
    lines.push_back(line);
  }
  reader.close();
  return lines;
}

// Random files built mostly of the bytes that matter to the rules and their neighbours
// (0x19, 0x1B, 0x7F, 0x80, 0xFF), in lines short, long and near the length limit, read through
// buffers of several sizes: whatever the position of a byte within a word or a buffer, the lines
// are the same.
TEST(LineReader, AgreesWithTheRulesOnRandomFiles) {
  static constexpr char kBytes[] = {'\r', '\n', '\0',   '\x1a', '\t',   '\x19', '\x1b', ' ',
                                    'D',  'O',  '\x7f', '\x80', '\xff', '\x01', '\x0c', '\x0e'};
  std::mt19937 random(12345);
  for (int file = 0; file < 3000; ++file) {
    std::string bytes;
    const std::size_t length = random() % (file % 10 == 0 ? 800 : 80);
    const unsigned plainShare = random() % 100;  // some files nearly all special bytes
    while (bytes.size() < length) {
      if (file % 7 == 0) {
        // Runs that end near the 255-character limit, then a byte that matters.
        bytes.append(245 + random() % 16, 'x');
        bytes.push_back(kBytes[random() % 4]);
      } else if (random() % 100 < plainShare) {
        bytes.push_back(static_cast<char>('A' + random() % 26));
      } else {
        bytes.push_back(kBytes[random() % sizeof kBytes]);
      }
    }
    const std::vector<std::string> expected = linesByTheRules(bytes);
    for (const auto& [chunk, buffer] :
         {std::pair<std::size_t, std::size_t>{1 << 16, 1 << 16}, {9, 13}, {1, 1}, {64, 64}}) {
      ASSERT_EQ(linesRead(bytes, chunk, buffer), expected)
          << "file " << file << " (chunk " << chunk << ", buffer " << buffer << ")";
    }
  }
}

}  // namespace
}  // namespace kaltor
