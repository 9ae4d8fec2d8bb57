#include <benchmark/benchmark.h>

#include "sample_app.h"
#include "scanner/handlers.h"
#include "scanner/names.h"
#include "scanner/statement_table.h"

namespace kaltor::bench {
namespace {

// The statement table on every line of the generated programs, and for each line that
// names a file, the name cut out as its handler cuts it.
void BM_StatementTableWithNames(benchmark::State& state) {
  const std::vector<std::string>& lines = sampleLines();
  std::size_t bytes = 0;
  for (const std::string& line : lines) bytes += line.size();
  std::size_t named = 0;
  for (auto _ : state) {
    for (const std::string& line : lines) {
      const StatementHandler handler = findStatementHandler(line, false);
      if (handler == nullptr) continue;
      if (handler == handleProgramCall) {
        benchmark::DoNotOptimize(programCallFileName(line));
      } else if (handler == handleReportForm) {
        benchmark::DoNotOptimize(reportFormFileName(line));
      } else if (handler == handleFormatFile || handler == handleProcedureFile) {
        benchmark::DoNotOptimize(afterThirdBlank(line));
      } else if (handler == handleProcedureHeading) {
        benchmark::DoNotOptimize(procedureHeadingName(line));
      } else {
        benchmark::DoNotOptimize(closesProcedures(line));
      }
      ++named;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["statements"] =
      static_cast<double>(named) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StatementTableWithNames);

}  // namespace
}  // namespace kaltor::bench
