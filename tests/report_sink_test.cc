#include "output/report_sink.h"

#include <gtest/gtest.h>

#include <string>

#include "memory_file_system.h"

namespace kaltor {
namespace {

// Writes through a report sink that collects `recordsPerWrite` records per write, and gives
// the finished file.
template <typename Body>
std::string reportOf(std::size_t recordsPerWrite, Body body) {
  testing::MemoryFileSystem fs;
  FsError error = FsError::kNone;
  ReportSink sink(fs.createReport("R", &error), recordsPerWrite);
  body(sink);
  EXPECT_EQ(sink.close(), std::nullopt);
  return fs.file("R");
}

std::string padded(std::string text) {
  text.push_back('\x1a');
  text.resize((text.size() + 127) / 128 * 128, '\0');
  return text;
}

TEST(ReportSink, FileIsTheSameWhateverTheBatchOfRecords) {
  // Text ending one byte short of a record, at a record's end, and long enough for batches.
  for (const std::size_t length : {127u, 128u, 129u, 1000u, 40000u}) {
    std::string text;
    for (std::size_t i = 0; text.size() < length; ++i)
      text.push_back(static_cast<char>('A' + i % 26));
    text.resize(length);
    auto body = [&](ReportSink& sink) {
      for (std::size_t at = 0; at < text.size(); at += 37) sink.writeText(text.substr(at, 37));
    };
    for (const std::size_t batch : {1u, 3u, 256u}) {
      EXPECT_EQ(reportOf(batch, body), padded(text)) << length << " bytes, batch " << batch;
    }
  }
}

TEST(ReportSink, PositioningCountsColumnsModulo256) {
  // 262 characters leave the counter at 6 (column 7): column 11 is reached with 4 blanks on
  // the same line; a column left of the counter starts a new line first.
  const std::string name(255, 'N');
  const std::string report = reportOf(256, [&](ReportSink& sink) {
    sink.moveToColumn(11);
    sink.writeText(name.substr(0, 252));
    sink.writeText("\t\x1b");  // a tab and other control bytes don't count
    EXPECT_EQ(sink.column(), 1 + (10 + 252) % 256);
    sink.moveToColumn(11);
    sink.writeText("X");
    sink.moveToColumn(6);
    sink.writeText("Y");
  });
  EXPECT_EQ(report, padded(std::string(10, ' ') + name.substr(0, 252) + "\t\x1b" +
                           std::string(4, ' ') + "X\r\n     Y"));
}

}  // namespace
}  // namespace kaltor
