/*
 * Times the report writer on a fixed tree, with a screen and a report that only count, so no
 * output device takes part in the result. The tree routine sits outside the unnamed namespace
 * because the benchmark with a real console calls it too.
 */
#include "report_writer_bench.h"

#include <benchmark/benchmark.h>

#include <string>

#include "memory_files.h"
#include "output/report_writer.h"
#include "output/screen_sink.h"

namespace kaltor::bench {

// One stretch of a tree as the handlers write it: calls down and back up, a missing
// program, a procedure file and its headings, a form.
std::size_t writeTree(ReportWriter& writer) {
  static const std::string kNames[] = {"CUSTMENU.PRG", "CUSTADD.PRG", "CUSTLIS3.PRG", "GLPOST1.PRG",
                                       "INVBROW.PRG"};
  std::size_t items = 0;
  for (int level = 1; level <= 10; ++level, ++items) {
    writer.writeItem(level, kNames[level % 5]);
    writer.endItemLine();
  }
  writer.writeItem(10, "OLDCUST.PRG");
  writer.appendText(" (file not found)");
  writer.endItemLine();
  writer.writeItem(4, "UTILS.PRG");
  writer.appendText(" (PROC) ");
  writer.endItemLine();
  for (const char* procedure : {"OPENDB", "CLOSEDB", "GETKEY", "ERRMSG"}) {
    writer.writeItem(5, procedure);
    writer.appendText(" (PROC)");
  }
  writer.writeItem(3, "RPTCUST.FRM");
  writer.endItemLine();
  // The loop gives 10; the missing program, the procedure file, its four headings and the form add
  // 7, so a call gives 17.
  return items + 7;
}

namespace {

void BM_ReportWriterNullScreen(benchmark::State& state) {
  NullConsole console;
  MemoryFiles files;
  ScreenSink screen(console);
  ReportWriter writer(screen, files);
  writer.openReport();
  std::size_t items = 0;
  // One report stays open over the whole loop, so the items and bytes set below are already totals
  // and must not be multiplied by the iterations.
  for (auto _ : state) items += writeTree(writer);
  writer.closeReport();
  state.SetItemsProcessed(static_cast<std::int64_t>(items));
  state.SetBytesProcessed(static_cast<std::int64_t>(files.reportBytes));
}
BENCHMARK(BM_ReportWriterNullScreen);

}  // namespace
}  // namespace kaltor::bench
