#include "output/report_writer.h"

#include <cstring>
#include <string>

#include "output/control_bytes.h"
#include "output/fixed_moves.h"

namespace kaltor {

namespace {
constexpr int kIndentPerLevel = 5;
constexpr std::string_view kBlanks =
    "                                                                                ";
static_assert(kBlanks.size() == kMaxLineWidth);
}  // namespace

ReportWriter::ReportWriter(ScreenSink& screen, FileSystem& fileSystem)
    : fileSystem_(fileSystem), screen_(screen) {}

std::optional<Failure> ReportWriter::openReport() {
  FsError error = FsError::kNone;
  auto file = fileSystem_.createReport(std::string(kReportFileName), &error);
  if (!file) return Failure{Failure::Operation::kCreateReport, error};
  report_.emplace(std::move(file));
  return std::nullopt;
}

std::optional<Failure> ReportWriter::checked(std::optional<Failure> failure) {
  if (failure) report_.reset();
  return failure;
}

std::optional<Failure> ReportWriter::writeHeading(std::string_view startPath) {
  if (!report_) return std::nullopt;
  if (auto failure = checked(report_->writeText(kReportTitle))) return failure;
  if (auto failure = checked(report_->endLine())) return failure;
  if (auto failure = checked(report_->endLine())) return failure;
  if (auto failure = checked(report_->writeText(startPath))) return failure;
  return checked(report_->endLine());
}

std::optional<Failure> ReportWriter::writeItem(int level, std::string_view text,
                                               std::string_view suffix) {
  const int column = level * kIndentPerLevel + 1;
  // The common item: both sinks begin it at the same column (on a new line, or where they
  // stand), its text and suffix have no control byte and fit in the screen's line, and the
  // report's buffer holds them without a write (so no failure can come between the two). Its
  // blanks, text and suffix are then put together once and the same bytes go to the screen,
  // then to the report: what the text and then the suffix, written one after the other,
  // would have made.
  const int width = screen_.lineWidth();
  const std::size_t size = text.size() + suffix.size();
  if (report_ && column <= width && width <= kMaxLineWidth &&
      size <= static_cast<std::size_t>(width - column + 1)) {
    const bool screenEnds = screen_.column() > column;
    const bool reportEnds = report_->column() > column;
    const int from = screenEnds ? 1 : screen_.column();
    const auto blanks = static_cast<std::size_t>(column - from);
    if (from == (reportEnds ? 1 : report_->column()) && !hasControlByte(text) &&
        (suffix.empty() ||
         (!hasControlByte(suffix) && report_->holdsWithoutWriting(2 + blanks + size)))) {
      // A line's width of blanks, in moves of a fixed size (not a call, nor a string move);
      // the text and the suffix go over those past the item's column.
      char* const to = line_.data();
      copyFixed<kMaxLineWidth>(to, kBlanks.data());
      copyBytes(to + blanks, text.data(), text.size());
      if (!suffix.empty()) copyBytes(to + blanks + text.size(), suffix.data(), suffix.size());
      const std::string_view line(to, blanks + size);
      if (screenEnds) screen_.endLine();
      screen_.showFitting(line);
      if (reportEnds) {
        if (auto failure = checked(report_->endLine())) return failure;
      }
      return checked(report_->writePrintable(line_, line.size()));
    }
  }
  screen_.moveToColumn(column);
  screen_.writeText(text);
  if (report_) {
    if (auto failure = checked(report_->moveToColumn(column))) return failure;
    if (auto failure = checked(report_->writeText(text))) return failure;
  }
  if (suffix.empty()) return std::nullopt;
  return appendText(suffix);
}

std::optional<Failure> ReportWriter::appendText(std::string_view text) {
  // Text that the screen shows as it stands: the same bytes to both sinks.
  if (screen_.fits(text.size()) && !hasControlByte(text)) {
    screen_.showFitting(text);
    if (!report_) return std::nullopt;
    return checked(report_->writePrintable(text));
  }
  screen_.writeText(text);
  if (!report_) return std::nullopt;
  return checked(report_->writeText(text));
}

std::optional<Failure> ReportWriter::endItemLine() {
  screen_.endLine();
  if (!report_) return std::nullopt;
  return checked(report_->endLine());
}

std::optional<Failure> ReportWriter::closeReport() {
  if (!report_) return std::nullopt;
  auto failure = report_->close();
  report_.reset();
  return failure;
}

void ReportWriter::endRun() {
  screen_.endLine();
  static_cast<void>(closeReport());
}

}  // namespace kaltor
