// One line through the statement table and its handler, at a scan level, ProcedureMode and
// set of existing files that the input chooses.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fake_console.h"
#include "fuzz_checks.h"
#include "memory_file_system.h"
#include "output/report_writer.h"
#include "scanner/scanner.h"
#include "scanner/statement_table.h"

namespace {

// Files that a fuzzed line may name.
const char* const kNames[] = {"MENU.PRG", "SALES.FRM", "ENTRY.FMT", "LIB.PRG", ".PRG",
                              ".FRM",     ".FMT",      "E.PRG",     "X.FRM"};

// A completed report: text, one end byte, zero filler to a record boundary.
void checkCompleted(const std::string& report) {
  CHECK(report.size() % kaltor::kRecordSize == 0 && !report.empty());
  // Searching back from the end steps over the zero filler, so the last byte that is not zero must
  // be the end byte. With records of 128 bytes, 130 bytes of text put it at index 130 of 256 and
  // leave 125 of filler; a whole record of zeros would fail the last check.
  const std::size_t end = report.find_last_not_of('\0');
  CHECK(end != std::string::npos && report[end] == 0x1A);
  CHECK(report.size() - end - 1 < kaltor::kRecordSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // Levels run from 1 to 14: a byte of 13 gives 14, and 14 wraps to 1.
  const int level = 1 + data[0] % 14;
  const bool procedureMode = data[1] & 1;
  const int width = data[1] & 2 ? 40 : 80;
  const unsigned present = data[2];
  std::string line(reinterpret_cast<const char*>(data) + 3, size - 3);
  if (line.size() > 255) line.resize(255);

  kaltor::testing::MemoryFileSystem fs;
  for (int i = 0; i < 14; ++i) fs.addFile("L" + std::to_string(i) + ".PRG", "");
  for (std::size_t i = 0; i < sizeof kNames / sizeof *kNames; ++i) {
    // Nine names share eight bits, so bit 0 adds both MENU.PRG and X.FRM.
    if (present & (1u << (i % 8))) fs.addFile(kNames[i], "x");
  }
  // Declared outside the block below because its text is checked after the scanner and writer are
  // gone.
  kaltor::testing::FakeConsole console(width);
  {
    kaltor::ScreenSink screen(console);
    kaltor::ReportWriter writer(screen, fs);
    kaltor::Scanner scanner(fs, writer, "");
    CHECK(!writer.openReport());
    CHECK(!writer.writeHeading("MAIN.PRG"));
    CHECK(scanner.openStart("L0.PRG"));
    // The start file already counts as level 1, so level 3 opens L1 and L2 here.
    for (int i = 1; i < level; ++i) {
      bool opened = false;
      CHECK(!scanner.nestedOpen("L" + std::to_string(i) + ".PRG", &opened) && opened);
    }
    scanner.setProcedureMode(procedureMode);

    const std::size_t first = line.find_first_not_of(' ');
    // An all-blank line becomes an empty view, since substr at npos would throw.
    const std::string_view current =
        first == std::string::npos ? std::string_view() : std::string_view(line).substr(first);
    if (const auto handler = kaltor::findStatementHandler(current, procedureMode)) {
      CHECK(!handler(scanner, current));
    }
    const int after = scanner.level();
    // One statement may open at most one nested file, and it never closes one.
    CHECK(after == level || after == level + 1);
    CHECK(after >= 1 && after <= kaltor::SourceStack::kSourceSlots);
    CHECK(fs.openHandles() == after + 1);  // the sources and the report
    CHECK(screen.column() >= 1 && screen.column() <= screen.lineWidth());

    // The report must be closed before its end byte and filler can be checked.
    scanner.closeAll();
    CHECK(!writer.closeReport());
    writer.endRun();
  }
  CHECK(fs.openHandles() == 0);
  CHECK(fs.peakHandles() <= 15);
  checkCompleted(fs.file("KALTOR.TXT"));
  checkScreenLines(console.text, width);
  return 0;
}
