// A whole session over an application in memory: the input gives the two answers, the
// content of each file, and optionally one file operation to fail.
//
// Input: a header byte (0: no failure; else the failure kind), a byte for the number of the
// operation to fail, then the first answer, "\n", the second answer, "\n", and the contents of
// the files below in order, separated by the byte 0x01. A file whose content is the single
// byte 0x02 is absent.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fake_console.h"
#include "fuzz_checks.h"
#include "memory_file_system.h"
#include "session/scan_session.h"

namespace {

using kaltor::FsError;
using kaltor::testing::MemoryFileSystem;

const char* const kFiles[] = {"MAIN.PRG",  "MENU.PRG",  "A.PRG",     "B.PRG",     "LIB.PRG",
                              "PROCS.PRG", "SALES.FRM", "ENTRY.FMT", "KALTOR.TXT"};

const FsError kErrors[] = {FsError::kNotFound, FsError::kNotReady, FsError::kWriteProtected,
                           FsError::kDiskFull, FsError::kMedia,    FsError::kOther};

std::string_view cut(std::string_view& rest, char separator) {
  const std::size_t end = rest.find(separator);
  const std::string_view piece = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return piece;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int kind = data[0] % 8;  // 0 and 7: no failure
  const int failAt = data[1];
  std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::string drive(cut(rest, '\n'));
  const std::string start(cut(rest, '\n'));

  auto fs = std::make_unique<MemoryFileSystem>();
  MemoryFileSystem& files = *fs;
  std::string oldReport;
  bool hadReport = false;
  for (const char* name : kFiles) {
    const std::string content(cut(rest, '\x01'));
    if (content == "\x02") continue;
    if (std::string_view(name) == "KALTOR.TXT") {
      oldReport = content;
      hadReport = true;
    }
    fs->addFile(name, content);
  }
  // A program that calls itself k times is listed k^13 times; a bound on the opens keeps each
  // run short.
  fs->limitOpens(300);
  fs->setReadChunk(1 + static_cast<std::size_t>(failAt % 7) * 97);
  const bool injected = kind >= 1 && kind <= 6;
  if (injected) fs->inject({failAt, kErrors[kind - 1], static_cast<std::size_t>(failAt) * 5});

  const int width = data[1] & 0x80 ? 40 : 80;
  auto console = std::make_unique<kaltor::testing::FakeConsole>(width);
  kaltor::testing::FakeConsole& screen = *console;
  kaltor::Platform platform;
  platform.fileSystem = std::move(fs);
  platform.console = std::move(console);
  platform.keyboard = std::make_unique<kaltor::testing::ScriptedKeyboard>(
      std::initializer_list<std::string>{drive, start});
  const kaltor::RunEnd end = kaltor::ScanSession(platform).run();
  // Only an injected failure can end a run as a fatal one.
  CHECK(injected || end == kaltor::RunEnd::kCompleted);

  CHECK(files.openHandles() == 0);
  CHECK(files.peakHandles() <= 15);  // 14 sources and the report
  CHECK(!screen.text.empty() && screen.text.back() == '\n');
  checkScreenLines(screen.text, width);

  const auto& log = files.log();
  if (files.reportsCreated() == 0) {
    // Never created: the old report, if any, is as it was, unless its removal went through.
    if (files.hasFile("KALTOR.TXT")) CHECK(hadReport && files.file("KALTOR.TXT") == oldReport);
    return 0;
  }
  const std::string& report = files.file("KALTOR.TXT");
  CHECK(report.size() % kaltor::kRecordSize == 0);
  if (!injected || failAt >= int(log.size())) {
    // A normal end: the text, one end byte, and zero filler to the end of its record.
    CHECK(!report.empty());
    const std::size_t end = report.find('\x1a');
    CHECK(end != std::string::npos && report.size() - end - 1 < 128);
    for (std::size_t i = end + 1; i < report.size(); ++i) CHECK(report[i] == 0);
    CHECK(report.compare(0, 21, "KALTOR utility scan\r\n") == 0);
  }
  return 0;
}
