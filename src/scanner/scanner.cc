#include "scanner/scanner.h"

#include <utility>

#include "scanner/statement_table.h"

namespace kaltor {

namespace {

std::string_view withoutLeadingBlanks(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : line.substr(first);
}

Failure readFailure(FsError error) {
  return Failure{Failure::Operation::kReadSource, error};
}

}  // namespace

Scanner::Scanner(FileSystem& fileSystem, ReportWriter& writer, std::string drivePrefix)
    : sources_(fileSystem), writer_(writer), drivePrefix_(std::move(drivePrefix)) {}

bool Scanner::openStart(const std::string& path) {
  return sources_.openAbove(path);
}

std::optional<Failure> Scanner::scan() {
  std::string_view line;
  while (sources_.level() > 0) {
    bool ended = false;
    if (const FsError error = sources_.top().isEnded(&ended); error != FsError::kNone) {
      return readFailure(error);
    }
    if (ended) {
      if (const FsError error = sources_.closeTop(); error != FsError::kNone) {
        return readFailure(error);
      }
      continue;
    }
    if (const FsError error = sources_.top().readLine(&line); error != FsError::kNone) {
      return readFailure(error);
    }
    const std::string_view current = withoutLeadingBlanks(line);
    if (const StatementHandler handler = findStatementHandler(current, procedureMode_)) {
      if (auto failure = handler(*this, current)) return failure;
    }
  }
  return std::nullopt;
}

std::optional<Failure> Scanner::nestedOpen(std::string_view fileName, bool* opened) {
  std::string path = drivePrefix_;
  path.append(fileName);
  *opened = sources_.openAbove(path);
  if (*opened) return std::nullopt;
  // The open-failure trap: every cause is reported alike.
  return writer_.appendText(" (file not found)");
}

std::optional<Failure> Scanner::probeOpen(std::string_view fileName) {
  bool opened = false;
  if (auto failure = nestedOpen(fileName, &opened); failure || !opened) return failure;
  if (const FsError error = sources_.closeTop(); error != FsError::kNone) {
    return readFailure(error);
  }
  return std::nullopt;
}

}  // namespace kaltor
