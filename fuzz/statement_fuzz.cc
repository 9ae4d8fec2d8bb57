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
#include "scanner/scan_state.h"
#include "scanner/statement_table.h"

namespace {

// Files that a fuzzed line may name.
const char* const kNames[] = {"MENU.PRG", "SALES.FRM", "ENTRY.FMT", "LIB.PRG", ".PRG",
                              ".FRM",     ".FMT",      "E.PRG",     "X.FRM"};

// A completed report: text, one end byte, zero filler to a record boundary.
void checkCompleted(const std::string& report) {
  CHECK(report.size() % kaltor::kRecordSize == 0 && !report.empty());
  const std::size_t end = report.find_last_not_of('\0');
  CHECK(end != std::string::npos && report[end] == 0x1A);
  CHECK(report.size() - end - 1 < kaltor::kRecordSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int level = 1 + data[0] % 14;
  const bool procedureMode = data[1] & 1;
  const int width = data[1] & 2 ? 40 : 80;
  const unsigned present = data[2];
  std::string line(reinterpret_cast<const char*>(data) + 3, size - 3);
  if (line.size() > 255) line.resize(255);

  kaltor::testing::MemoryFileSystem fs;
  for (int i = 0; i < 14; ++i) fs.addFile("L" + std::to_string(i) + ".PRG", "");
  for (std::size_t i = 0; i < sizeof kNames / sizeof *kNames; ++i) {
    if (present & (1u << (i % 8))) fs.addFile(kNames[i], "x");
  }
  kaltor::testing::FakeConsole console(width);
  {
    kaltor::ScanState state(fs);
    kaltor::ReportWriter writer(console, fs);
    CHECK(!writer.openReport());
    writer.writeHeading("MAIN.PRG");
    for (int i = 0; i < level; ++i)
      CHECK(state.sources.openAbove("L" + std::to_string(i) + ".PRG"));
    state.procedureMode = procedureMode;

    const std::size_t first = line.find_first_not_of(' ');
    const std::string_view current =
        first == std::string::npos ? std::string_view() : std::string_view(line).substr(first);
    kaltor::ScanContext context{state, writer};
    if (const auto handler = kaltor::findStatementHandler(current, procedureMode)) {
      handler(context, current);
    }
    const int after = state.sources.level();
    CHECK(after == level || after == level + 1);
    CHECK(after >= 1 && after <= kaltor::SourceStack::kSourceSlots);
    CHECK(fs.openHandles() == after + 1);  // the sources and the report
    CHECK(writer.screenSink().column() >= 1 &&
          writer.screenSink().column() <= writer.screenSink().lineWidth());
    CHECK(!state.fatal && !writer.failure());

    state.sources.closeAll();
    writer.closeReport();
    writer.endRun();
  }
  CHECK(fs.openHandles() == 0);
  CHECK(fs.peakHandles() <= 15);
  checkCompleted(fs.file("KALTOR.TXT"));
  checkScreenLines(console.text, width);
  return 0;
}
