#include "scanner/scan_loop.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "scanner/statement_table.h"

namespace kaltor {

namespace {

// Indentation is blanks, often many: they are stepped over eight at a time.
inline std::string_view withoutLeadingBlanks(std::string_view line) {
  std::size_t first = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
    while (line.size() - first >= 8) {
      std::uint64_t word;
      std::memcpy(&word, line.data() + first, sizeof word);
      const std::uint64_t differs = word ^ kBlanks;
      if (differs != 0) {
        const std::size_t blanks = first + static_cast<std::size_t>(std::countr_zero(differs)) / 8;
        return std::string_view(line.data() + blanks, line.size() - blanks);
      }
      first += 8;
    }
  }
  while (first < line.size() && line[first] == ' ') ++first;
  return std::string_view(line.data() + first, line.size() - first);
}

}  // namespace

void runScanLoop(ScanContext& scan) {
  ScanState& state = scan.state;
  SourceStack& sources = state.sources;
  std::string_view line;
  auto fail = [&state](FsError error) {
    state.fatal = Failure{Failure::Operation::kReadSource, error};
  };

  while (sources.level() > 0) {
    LineReader& top = sources.top();
    // Most lines are no statement: they are passed over in one go, and the next line that
    // may be one is taken the same quick way where it can be.
    const bool taken = top.readLineSkipping(
        [](std::string_view common) { return !mayBeStatement(withoutLeadingBlanks(common)); },
        &line);
    if (!taken) {
      bool ended = false;
      if (const FsError error = top.isEnded(&ended); error != FsError::kNone) return fail(error);
      if (ended) {
        if (const FsError error = sources.closeTop(); error != FsError::kNone) return fail(error);
        continue;
      }
      if (const FsError error = top.readLine(&line); error != FsError::kNone) return fail(error);
    }
    const std::string_view current = withoutLeadingBlanks(line);
    if (const StatementHandler handler = findStatementHandler(current, state.procedureMode)) {
      handler(scan, current);
      if (state.fatal || scan.writer.failure()) return;
    }
  }
}

}  // namespace kaltor
