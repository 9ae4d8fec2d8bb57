#include "scanner/scanner.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "scanner/handlers.h"
#include "scanner/names.h"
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

// Whether a line that begins as a statement may (`text`, its blanks removed) does nothing:
// it matches no statement, or it is a DO WHILE or DO CASE, which the DO handler passes over.
[[gnu::noinline]] bool doesNothing(std::string_view text, bool procedureMode) {
  const StatementHandler handler = matchStatement(text, procedureMode);
  return handler == nullptr || (handler == handleProgramCall && startsDoLoopOrCase(text));
}

// Whether a common line of a scan in or out of ProcedureMode does nothing, told at first from
// its first eight bytes where they hold more than blanks: the blanks are counted there, and
// the two bytes after them tested. (The quick scan that asks runs on little-endian machines
// only, whose first byte in memory is the word's lowest.)
[[gnu::always_inline]] inline bool doesNothing(std::string_view line, std::uint64_t head,
                                               bool procedureMode) {
  constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
  const std::uint64_t differs = head ^ kBlanks;
  // The first byte that is no blank lies within the line, or is the CR right after it.
  const auto blanks = static_cast<unsigned>(std::countr_zero(differs)) / 8;
  const std::string_view text = differs == 0
                                    ? withoutLeadingBlanks(line)
                                    : std::string_view(line.data() + blanks, line.size() - blanks);
  return !mayBeStatement(text) || doesNothing(text, procedureMode);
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
    LineReader& top = sources_.top();
    // Most lines do nothing: they are passed over in one go, and the next line that may do
    // something is taken the same quick way where it can be.
    const bool procedureMode = procedureMode_;
    const bool taken = top.readLineSkipping(
        [procedureMode](std::string_view text, std::uint64_t head) {
          return doesNothing(text, head, procedureMode);
        },
        &line);
    if (!taken) {
      bool ended = false;
      if (const FsError error = top.isEnded(&ended); error != FsError::kNone) {
        return readFailure(error);
      }
      if (ended) {
        if (const FsError error = sources_.closeTop(); error != FsError::kNone) {
          return readFailure(error);
        }
        continue;
      }
      if (const FsError error = top.readLine(&line); error != FsError::kNone) {
        return readFailure(error);
      }
    }
    const std::string_view current = withoutLeadingBlanks(line);
    if (const StatementHandler handler = findStatementHandler(current, procedureMode_)) {
      if (auto failure = handler(*this, current)) return failure;
    }
  }
  return std::nullopt;
}

const std::string& Scanner::pathOf(std::string_view fileName) {
  path_.assign(drivePrefix_).append(fileName);
  return path_;
}

std::optional<Failure> Scanner::nestedOpen(std::string_view fileName, bool* opened) {
  *opened = sources_.openAbove(pathOf(fileName));
  if (*opened) return std::nullopt;
  // The open-failure trap: every cause is reported alike.
  return writer_.appendText(" (file not found)");
}

std::optional<Failure> Scanner::probeOpen(std::string_view fileName) {
  if (sources_.probeAbove(pathOf(fileName))) return std::nullopt;
  return writer_.appendText(" (file not found)");
}

}  // namespace kaltor
