#include "output/report_writer.h"

#include <cstring>

#include "output/control_bytes.h"

namespace kaltor {

namespace {
constexpr int kIndentPerLevel = 5;
constexpr std::string_view kBlanks =
    "                                                                                ";
static_assert(kBlanks.size() == kMaxLineWidth);
}  // namespace

ReportWriter::ReportWriter(Console& console, FileSystem& fileSystem)
    : fileSystem_(fileSystem), screen_(console) {}

std::optional<Failure> ReportWriter::openReport() {
  FsError error = FsError::kNone;
  auto file = fileSystem_.createReport(std::string(kReportFileName), &error);
  if (!file) {
    failure_ = Failure{Failure::Operation::kCreateReport, error};
    return failure_;
  }
  report_.emplace(std::move(file));
  return std::nullopt;
}

void ReportWriter::note(std::optional<Failure> failure) {
  if (!failure) return;
  failure_ = failure;
  report_.reset();
}

void ReportWriter::writeHeading(std::string_view startPath) {
  if (!report_ || failure_) return;
  note(report_->writeText("KALTOR utility scan"));
  if (!failure_) note(report_->endLine());
  if (!failure_) note(report_->endLine());
  if (!failure_) note(report_->writeText(startPath));
  if (!failure_) note(report_->endLine());
}

bool ReportWriter::writeItem(int level, std::string_view text) {
  if (failure_) return false;
  const int column = level * kIndentPerLevel + 1;
  // The common item: both sinks begin it at the same column (on a new line, or where they
  // stand), and its text has no control byte and fits in the screen's line. Its blanks and
  // text are then put together once and the same bytes go to the screen, then to the report.
  const int width = screen_.lineWidth();
  if (report_ && column <= width && width <= kMaxLineWidth &&
      text.size() <= static_cast<std::size_t>(width - column + 1)) {
    const bool screenEnds = screen_.column() > column;
    const bool reportEnds = report_->column() > column;
    const int from = screenEnds ? 1 : screen_.column();
    if (from == (reportEnds ? 1 : report_->column()) && !hasControlByte(text)) {
      const auto blanks = static_cast<std::size_t>(column - from);
      // A line's width of blanks, in one move of a fixed size; the text goes over those past
      // the item's column.
      std::memcpy(line_.data(), kBlanks.data(), kBlanks.size());
      copyBytes(line_.data() + blanks, text.data(), text.size());
      const std::string_view line(line_.data(), blanks + text.size());
      if (screenEnds) screen_.endLine();
      screen_.showFitting(line);
      if (reportEnds) note(report_->endLine());
      if (!failure_) note(report_->writePrintable(line));
      return !failure_;
    }
  }
  screen_.moveToColumn(column);
  screen_.writeText(text);
  if (report_) {
    note(report_->moveToColumn(column));
    if (!failure_) note(report_->writeText(text));
  }
  return !failure_;
}

bool ReportWriter::appendText(std::string_view text) {
  if (failure_) return false;
  // Text that the screen shows as it stands: the same bytes to both sinks.
  if (screen_.fits(text.size()) && !hasControlByte(text)) {
    screen_.showFitting(text);
    if (report_) note(report_->writePrintable(text));
    return !failure_;
  }
  screen_.writeText(text);
  if (report_) note(report_->writeText(text));
  return !failure_;
}

bool ReportWriter::endItemLine() {
  if (failure_) return false;
  screen_.endLine();
  if (report_) note(report_->endLine());
  return !failure_;
}

void ReportWriter::closeReport() {
  if (!report_) return;
  auto failure = report_->close();
  report_.reset();
  if (failure && !failure_) failure_ = failure;
}

void ReportWriter::endRun() {
  screen_.endLine();
  closeReport();
}

}  // namespace kaltor
