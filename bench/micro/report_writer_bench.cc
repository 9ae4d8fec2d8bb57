#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "memory_files.h"
#include "output/report_writer.h"
#include "platform/posix_console.h"

namespace kaltor::bench {
namespace {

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
  return items + 7;
}

void BM_ReportWriterNullScreen(benchmark::State& state) {
  NullConsole console;
  MemoryFiles files;
  ReportWriter writer(console, files);
  writer.openReport();
  std::size_t items = 0;
  for (auto _ : state) items += writeTree(writer);
  writer.closeReport();
  state.SetItemsProcessed(static_cast<std::int64_t>(items));
  state.SetBytesProcessed(static_cast<std::int64_t>(files.reportBytes));
}
BENCHMARK(BM_ReportWriterNullScreen);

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
    PosixConsole console(fd, false, false);
    ReportWriter writer(console, files);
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
