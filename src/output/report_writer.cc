#include "output/report_writer.h"

#include <string>

namespace kaltor {

namespace {
constexpr int kIndentPerLevel = 5;
}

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

std::optional<Failure> ReportWriter::writeItem(int level, std::string_view text) {
  const int column = level * kIndentPerLevel + 1;
  screen_.moveToColumn(column);
  screen_.writeText(text);
  if (!report_) return std::nullopt;
  if (auto failure = checked(report_->moveToColumn(column))) return failure;
  return checked(report_->writeText(text));
}

std::optional<Failure> ReportWriter::appendText(std::string_view text) {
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
