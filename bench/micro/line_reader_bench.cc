#include <benchmark/benchmark.h>

#include <string>

#include "memory_files.h"
#include "sample_app.h"
#include "scanner/line_reader.h"

namespace kaltor::bench {
namespace {

// Reads `text` line by line the way the scan loop does: the end test before every line.
void readAllLines(benchmark::State& state, const std::string& text, std::size_t chunk) {
  LineReader reader;
  std::string line;
  std::size_t lines = 0;
  for (auto _ : state) {
    reader.attach(std::make_unique<MemorySourceFile>(text, chunk));
    for (;;) {
      bool ended = false;
      if (reader.isEnded(&ended) != FsError::kNone || ended) break;
      if (reader.readLine(&line) != FsError::kNone) break;
      benchmark::DoNotOptimize(line.data());
      ++lines;
    }
    reader.close();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}

// Generated programs with CR LF line ends: the common case.
void BM_LineReaderPrograms(benchmark::State& state) {
  readAllLines(state, samplePrograms(), 1 << 20);
}
BENCHMARK(BM_LineReaderPrograms);

// The same text handed over in reads of 4 KiB, so lines cross refills.
void BM_LineReaderSmallReads(benchmark::State& state) {
  readAllLines(state, samplePrograms(), 4096);
}
BENCHMARK(BM_LineReaderSmallReads);

// The same text with bare LF line ends: 255-character lines full of ordinary LFs.
void BM_LineReaderBareLf(benchmark::State& state) {
  static const std::string text = [] {
    std::string out;
    for (const char c : samplePrograms()) {
      if (c != '\r') out.push_back(c);
    }
    return out;
  }();
  readAllLines(state, text, 1 << 20);
}
BENCHMARK(BM_LineReaderBareLf);

}  // namespace
}  // namespace kaltor::bench
