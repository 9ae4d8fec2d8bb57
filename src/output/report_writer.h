#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "output/failure.h"
#include "output/report_sink.h"
#include "output/screen_sink.h"
#include "platform/file_system.h"

namespace kaltor {

inline constexpr std::string_view kReportFileName = "KALTOR.TXT";
// The first line of the report.
inline constexpr std::string_view kReportTitle = "KALTOR utility scan";

// Writes the tree to the screen and, piece for piece, to the report file. Every piece goes
// to the screen first. Each operation that writes the report returns the failure that ended
// it, if one did; the report file is then closed as it stands, and later pieces go to the
// screen alone (the run stops at the first failure, so none come).
class ReportWriter {
 public:
  // The screen is the session's, lent for the run.
  ReportWriter(ScreenSink& screen, FileSystem& fileSystem);

  std::optional<Failure> openReport();
  std::optional<Failure> writeHeading(std::string_view startPath);

  // Item lines.
  // An item's text at its level's column, and `suffix` after it as appendText would put it.
  std::optional<Failure> writeItem(int level, std::string_view text, std::string_view suffix = {});
  std::optional<Failure> appendText(std::string_view text);
  std::optional<Failure> endItemLine();

  std::optional<Failure> closeReport();
  // The last line end on the screen; completes the report if a failure elsewhere left it
  // open (a failure of that is not told: the run has its failure already).
  void endRun();

 private:
  // Passes on a failure of the report, which leaves the report closed.
  std::optional<Failure> checked(std::optional<Failure> failure);

  FileSystem& fileSystem_;
  ScreenSink& screen_;
  std::optional<ReportSink> report_;
  // An item's blanks, text and suffix, put together once for both sinks: they fit in a line.
  std::array<char, kMaxLineWidth> line_;
};

}  // namespace kaltor
