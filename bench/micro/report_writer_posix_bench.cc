/*
 * Runs the shared tree through a console on /dev/null, so the console's own work is timed but no
 * terminal's.
 */
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "memory_files.h"
#include "output/screen_sink.h"
#include "platform/posix_console.h"
#include "report_writer_bench.h"

namespace kaltor::bench {
namespace {

// The same with the real screen of a plain run, sent to /dev/null.
void BM_ReportWriterPosixScreen(benchmark::State& state) {
  const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  std::size_t items = 0;
  MemoryFiles files;
  {
    // The inner block ends the lives of the writer, the sink and the console, in that order,
    // before the descriptor is closed, so none of them can use it afterwards.
    PosixConsole console(fd, false, false);
    ScreenSink screen(console);
    ReportWriter writer(screen, files);
    writer.openReport();
    for (auto _ : state) items += writeTree(writer);
    writer.closeReport();
  }
  ::close(fd);
  state.SetItemsProcessed(static_cast<std::int64_t>(items));
  state.SetBytesProcessed(static_cast<std::int64_t>(files.reportBytes));
}
BENCHMARK(BM_ReportWriterPosixScreen);

}  // namespace
}  // namespace kaltor::bench
