#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "graph/dbase_reader.h"
#include "memory_files.h"
#include "sample_app.h"

namespace kaltor::bench {
namespace {

// Reads `text` as one source file through a buffer kept from one read to the next, in reads
// of at most `chunk` bytes.
void readSource(benchmark::State& state, const std::string& text, std::size_t chunk) {
  std::size_t references = 0;
  std::vector<char> buffer(kReadBufferSize);  // kept from file to file, as the callers do
  for (auto _ : state) {
    MemorySourceFile file(text, chunk);
    SourceFacts facts;
    if (readDbaseSource(file, buffer, &facts) != FsError::kNone) {
      state.SkipWithError("read failed");
      return;
    }
    for (const Unit& unit : facts.units) references += unit.references.size();
    benchmark::DoNotOptimize(facts.lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["refs/s"] =
      benchmark::Counter(static_cast<double>(references), benchmark::Counter::kIsRate);
}

// The floor: the same reads with nothing done but finding the line ends.
void BM_DbaseReaderFloorCountLineEnds(benchmark::State& state) {
  const std::string& text = samplePrograms();
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    MemorySourceFile file(text);
    std::size_t ends = 0;
    for (;;) {
      const SourceFile::ReadResult result = file.read(buffer.data(), buffer.size());
      if (result.bytes == 0) break;
      ends +=
          static_cast<std::size_t>(std::count(buffer.data(), buffer.data() + result.bytes, '\n'));
    }
    benchmark::DoNotOptimize(ends);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DbaseReaderFloorCountLineEnds);

// Generated programs with CR LF line ends, upper case: the common case.
void BM_DbaseReaderPrograms(benchmark::State& state) {
  readSource(state, samplePrograms(), 1 << 20);
}
BENCHMARK(BM_DbaseReaderPrograms);

// The same text in reads of 4 KiB, so lines cross reads.
void BM_DbaseReaderSmallReads(benchmark::State& state) {
  readSource(state, samplePrograms(), 4096);
}
BENCHMARK(BM_DbaseReaderSmallReads);

// The same text in lower case with LF line ends, as it often is after a copy to Unix.
void BM_DbaseReaderLowerCaseLf(benchmark::State& state) {
  static const std::string text = [] {
    std::string out;
    for (const char c : samplePrograms()) {
      if (c != '\r') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
  }();
  readSource(state, text, 1 << 20);
}
BENCHMARK(BM_DbaseReaderLowerCaseLf);

// Every line continued by `;`: each statement is put together from two lines.
void BM_DbaseReaderContinuations(benchmark::State& state) {
  static const std::string text = [] {
    std::string out;
    const std::string& programs = samplePrograms();
    std::size_t start = 0;
    while (start < programs.size()) {
      std::size_t end = programs.find("\r\n", start);
      if (end == std::string::npos) end = programs.size();
      out.append(programs, start, end - start).append(" ;\r\n  \r\n");
      start = end + 2;
    }
    return out;
  }();
  readSource(state, text, 1 << 20);
}
BENCHMARK(BM_DbaseReaderContinuations);

// One line of 8 MB after a call: only its start is kept, the rest is counted.
void BM_DbaseReaderOneLongLine(benchmark::State& state) {
  static const std::string text = "DO MENU " + std::string(8'000'000, 'x') + "\r\nDO B\r\n";
  readSource(state, text, 1 << 20);
}
BENCHMARK(BM_DbaseReaderOneLongLine);

}  // namespace
}  // namespace kaltor::bench
