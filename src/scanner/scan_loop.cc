#include "scanner/scan_loop.h"

#include <string_view>

#include "scanner/statement_table.h"

namespace kaltor {

namespace {

std::string_view withoutLeadingBlanks(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : line.substr(first);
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
    bool ended = false;
    if (const FsError error = sources.top().isEnded(&ended); error != FsError::kNone) {
      return fail(error);
    }
    if (ended) {
      if (const FsError error = sources.closeTop(); error != FsError::kNone) return fail(error);
      continue;
    }
    if (const FsError error = sources.top().readLine(&line); error != FsError::kNone) {
      return fail(error);
    }
    const std::string_view current = withoutLeadingBlanks(line);
    if (const StatementHandler handler = findStatementHandler(current, state.procedureMode)) {
      handler(scan, current);
      if (state.fatal || scan.writer.failure()) return;
    }
  }
}

}  // namespace kaltor
