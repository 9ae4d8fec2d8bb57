#include "output/report_writer.h"

#include <string>

namespace kaltor {

namespace {
constexpr int kIndentPerLevel = 5;
}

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
  note(report_->writeText(kReportTitle));
  if (!failure_) note(report_->endLine());
  if (!failure_) note(report_->endLine());
  if (!failure_) note(report_->writeText(startPath));
  if (!failure_) note(report_->endLine());
}

bool ReportWriter::writeItem(int level, std::string_view text) {
  if (failure_) return false;
  const int column = level * kIndentPerLevel + 1;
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
