#include <benchmark/benchmark.h>

#include "memory_files.h"
#include "output/report_writer.h"
#include "output/screen_sink.h"
#include "sample_app.h"
#include "scanner/scanner.h"

namespace kaltor::bench {
namespace {

// A whole scan of the sample application held in memory: line reading, dispatch, handlers,
// nested opens and the report, without the cost of the system calls.
void BM_ScanLoopInMemory(benchmark::State& state) {
  MemoryFiles files;
  for (const AppFile& file : sampleApp().files) files.add("app/" + file.name, file.bytes);
  for (auto _ : state) {
    NullConsole console;
    ScreenSink screen(console);
    ReportWriter writer(screen, files);
    Scanner scanner(files, writer, "app/");
    if (!scanner.openStart("app/MAIN.PRG") || writer.openReport()) {
      state.SkipWithError("cannot start the scan");
      return;
    }
    scanner.scan();
    writer.closeReport();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sampleApp().scan.bytes));
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * sampleApp().scan.lines),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScanLoopInMemory)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kaltor::bench
