#include "scanner/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "memory_file_system.h"

namespace kaltor {
namespace {

// Reads every line of `bytes` the way the scan loop does: the end test before each read.
std::vector<std::string> linesOf(const std::string& bytes, std::size_t chunk, std::size_t buffer) {
  testing::MemoryFileSystem fs;
  fs.addFile("F", bytes);
  fs.setReadChunk(chunk);
  FsError error = FsError::kNone;
  LineReader reader(buffer);
  reader.attach(fs.openForReading("F", &error));
  std::vector<std::string> lines;
  std::string line;
  for (;;) {
    bool ended = false;
    EXPECT_EQ(reader.isEnded(&ended), FsError::kNone);
    if (ended) break;
    EXPECT_EQ(reader.readLine(&line), FsError::kNone);
    lines.push_back(line);
  }
  EXPECT_EQ(reader.close(), FsError::kNone);
  EXPECT_EQ(fs.openHandles(), 0);
  return lines;
}

// The lines the scan loop looks at when it passes over those that `skip` accepts in bulk and
// reads the others one by one: the same as reading every line and dropping those.
template <typename Skip>
std::vector<std::string> keptLinesOf(const std::string& bytes, std::size_t chunk,
                                     std::size_t buffer, Skip skip) {
  testing::MemoryFileSystem fs;
  fs.addFile("F", bytes);
  fs.setReadChunk(chunk);
  FsError error = FsError::kNone;
  LineReader reader(buffer);
  reader.attach(fs.openForReading("F", &error));
  std::vector<std::string> kept;
  for (;;) {
    std::string_view line;
    // The word handed over holds the line's first bytes.
    auto skipLine = [&skip](std::string_view common, std::uint64_t head) {
      char bytes[8];
      std::memcpy(bytes, &head, sizeof bytes);
      EXPECT_EQ(std::string_view(bytes, std::min<std::size_t>(8, common.size())),
                common.substr(0, 8));
      return skip(common);
    };
    if (!reader.readLineSkipping(skipLine, &line)) {
      bool ended = false;
      EXPECT_EQ(reader.isEnded(&ended), FsError::kNone);
      if (ended) break;
      EXPECT_EQ(reader.readLine(&line), FsError::kNone);
    }
    if (!skip(line)) kept.emplace_back(line);
  }
  EXPECT_EQ(reader.close(), FsError::kNone);
  return kept;
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

const std::string k255(255, 'x');

const std::vector<LineCase> kLineCases = {
    {"empty file", "", {}},
    {"ctrl-z first",
     "\x1a"
     "DO MENU\r\n",
     {}},
    {"crlf lines", "A\r\nB\r\n", {"A", "B"}},
    {"last line without cr", "A\r\nB", {"A", "B"}},
    {"cr cr lf gives an empty line", "A\r\r\nB", {"A", "", "B"}},
    {"bare cr ends a line", "A\rB\r\n", {"A", "B"}},
    {"lf is ordinary", "A\nB\r\n", {"A\nB"}},
    {"cr after ordinary lf is ordinary", "A\n\rB\r\n", {"A\n\rB"}},
    {"cr after a run of lfs is ordinary", "A\n\n\rB\r", {"A\n\n\rB"}},
    {"second cr after lf cr ends the line", "A\n\r\rB", {"A\n\r", "B"}},
    {"nul between lf and cr is absent", std::string("A\n\0\rB\r", 6), {"A\n\rB"}},
    {"trailing lf at the end", "X\r\nA\n", {"X", "A\n"}},
    {"nul bytes vanish", std::string("D\0O\0 M\r\n", 8), {"DO M"}},
    {"trailing nuls give one empty line", std::string("A\r\n\0\0", 5), {"A", ""}},
    {"ctrl-z inside a line ends the file",
     "AB\x1a"
     "CD\r\nDO X\r\n",
     {"AB"}},
    {"ctrl-z after cr ends the file",
     "A\r\x1a"
     "B\r\n",
     {"A"}},
    {"ctrl-z after crlf ends the file",
     "A\r\n\x1a"
     "B",
     {"A"}},
    {"cr nul lf", std::string("A\r\0\nB", 5), {"A", "\nB"}},
    {"300 characters give two lines",
     std::string(300, 'y') + "\r\n",
     {std::string(255, 'y'), std::string(45, 'y')}},
    {"255 characters then crlf give an empty line", k255 + "\r\nB", {k255, "", "B"}},
    {"lf as 255th character",
     std::string(254, 'x') + "\n\rB",
     {std::string(254, 'x') + "\n", "", "B"}},
    {"a line split after an ordinary cr begins with an lf",
     std::string(253, 'x') + "\n\r\n\rB\r\n" + std::string(100, 'y') + "\r\n",
     {std::string(253, 'x') + "\n\r", "\n\rB", std::string(100, 'y')}},
    {"nuls after the 255th character stay unread", k255 + std::string("\0\0", 2), {k255, ""}},
    {"tabs and high bytes are ordinary", "\t\"a,\xff\r\n", {"\t\"a,\xff"}},
};

TEST(LineReader, LinesFollowTheSourceRules) {
  // Small reads and a small buffer move every rule across a refill boundary.
  for (const auto& [chunk, buffer] :
       {std::pair<std::size_t, std::size_t>{1 << 16, 1 << 16}, {1, 1}, {3, 2}, {7, 5}}) {
    for (const LineCase& c : kLineCases) {
      EXPECT_EQ(linesOf(c.bytes, chunk, buffer), c.lines)
          << c.name << " (chunk " << chunk << ", buffer " << buffer << ")";
      // Passed over in bulk, the lines are the same.
      EXPECT_EQ(keptLinesOf(c.bytes, chunk, buffer, [](std::string_view) { return false; }),
                c.lines)
          << "passing over none, " << c.name << " (chunk " << chunk << ", buffer " << buffer << ")";
      std::vector<std::string> kept;
      for (const std::string& line : c.lines) {
        if (!line.starts_with('y')) kept.push_back(line);
      }
      EXPECT_EQ(keptLinesOf(c.bytes, chunk, buffer,
                            [](std::string_view line) { return line.starts_with('y'); }),
                kept)
          << "passing over lines of y, " << c.name << " (chunk " << chunk << ", buffer " << buffer
          << ")";
    }
  }
}

TEST(LineReader, ReadFailureIsReported) {
  testing::MemoryFileSystem fs;
  fs.addFile("F", "A\r\nB\r\n");
  FsError error = FsError::kNone;
  LineReader reader;
  reader.attach(fs.openForReading("F", &error));
  fs.inject({fs.operations(), FsError::kNotReady});
  bool ended = false;
  EXPECT_EQ(reader.isEnded(&ended), FsError::kNotReady);
  reader.close();
}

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
    auto skip = [](std::string_view line) { return !line.starts_with('D'); };
    std::vector<std::string> kept;
    for (const std::string& line : expected) {
      if (!skip(line)) kept.push_back(line);
    }
    for (const auto& [chunk, buffer] :
         {std::pair<std::size_t, std::size_t>{1 << 16, 1 << 16}, {9, 13}, {1, 1}, {64, 64}}) {
      ASSERT_EQ(linesOf(bytes, chunk, buffer), expected)
          << "file " << file << " (chunk " << chunk << ", buffer " << buffer << ")";
      ASSERT_EQ(keptLinesOf(bytes, chunk, buffer, skip), kept)
          << "passing over lines, file " << file << " (chunk " << chunk << ", buffer " << buffer
          << ")";
    }
  }
}

// Files of ordinary CRLF lines, the kind the reader passes over 64 bytes at a time, with now
// and then a byte that matters (a bare CR or LF, a NUL, a tab, a Ctrl-Z, a byte beside them)
// or a line near the length limit: wherever such a byte falls in a block or a buffer, the
// lines are the same.
TEST(LineReader, AgreesWithTheRulesOnFilesOfCommonLines) {
  static constexpr char kRare[] = {'\r', '\n', '\0', '\x1a', '\t', '\x19', '\x1b', '\x80'};
  std::mt19937 random(271828);
  for (int file = 0; file < 1500; ++file) {
    std::string bytes;
    const std::size_t length = 100 + random() % 3000;
    const unsigned rareShare = random() % 4;  // in a thousand bytes; none in some files
    while (bytes.size() < length) {
      const unsigned kind = random() % 100;
      std::size_t size = random() % 40;
      if (kind < 3) size = 250 + random() % 10;
      if (kind < 10) bytes.append(random() % 12, ' ');
      for (std::size_t i = 0; i < size; ++i) {
        bytes.push_back(random() % 1000 < rareShare ? kRare[random() % sizeof kRare]
                                                    : static_cast<char>('A' + random() % 26));
      }
      bytes.append(kind < 5 ? "\r" : "\r\n");
    }
    const std::vector<std::string> expected = linesByTheRules(bytes);
    auto skip = [](std::string_view line) { return !line.starts_with('D'); };
    std::vector<std::string> kept;
    for (const std::string& line : expected) {
      if (!skip(line)) kept.push_back(line);
    }
    for (const auto& [chunk, buffer] : {std::pair<std::size_t, std::size_t>{1 << 16, 1 << 16},
                                        {97, 97},
                                        {300, 256},
                                        {1 << 16, 1000}}) {
      ASSERT_EQ(keptLinesOf(bytes, chunk, buffer, skip), kept)
          << "passing over lines, file " << file << " (chunk " << chunk << ", buffer " << buffer
          << ")";
    }
    ASSERT_EQ(linesOf(bytes, 1 << 16, 1 << 16), expected) << "file " << file;
  }
}

}  // namespace
}  // namespace kaltor
