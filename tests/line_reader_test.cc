#include "scanner/line_reader.h"

#include <gtest/gtest.h>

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

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

const std::string k255(255, 'x');

const std::vector<LineCase> kLineCases = {
    {"empty file", "", {}},
    {"ctrl-z first", "\x1a" "DO MENU\r\n", {}},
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
    {"ctrl-z inside a line ends the file", "AB\x1a" "CD\r\nDO X\r\n", {"AB"}},
    {"ctrl-z after cr ends the file", "A\r\x1a" "B\r\n", {"A"}},
    {"ctrl-z after crlf ends the file", "A\r\n\x1a" "B", {"A"}},
    {"cr nul lf", std::string("A\r\0\nB", 5), {"A", "\nB"}},
    {"300 characters give two lines", std::string(300, 'y') + "\r\n",
     {std::string(255, 'y'), std::string(45, 'y')}},
    {"255 characters then crlf give an empty line", k255 + "\r\nB", {k255, "", "B"}},
    {"lf as 255th character", std::string(254, 'x') + "\n\rB",
     {std::string(254, 'x') + "\n", "", "B"}},
    {"nuls after the 255th character stay unread", k255 + std::string("\0\0", 2), {k255, ""}},
    {"tabs and high bytes are ordinary", "\t\"a,\xff\r\n", {"\t\"a,\xff"}},
};

TEST(LineReader, LinesFollowTheSourceRules) {
  // Small reads and a small buffer move every rule across a refill boundary.
  for (const auto& [chunk, buffer] : {std::pair<std::size_t, std::size_t>{1 << 16, 1 << 16},
                                      {1, 1}, {3, 2}, {7, 5}}) {
    for (const LineCase& c : kLineCases) {
      EXPECT_EQ(linesOf(c.bytes, chunk, buffer), c.lines)
          << c.name << " (chunk " << chunk << ", buffer " << buffer << ")";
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

}  // namespace
}  // namespace kaltor
