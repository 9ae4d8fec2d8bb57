#pragma once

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
// to the screen first. Once a report operation has failed, the writer holds that failure and
// writes nothing more to either sink until the run reports it.
class ReportWriter {
 public:
  ReportWriter(Console& console, FileSystem& fileSystem);

  ScreenSink& screenSink() { return screen_; }

  std::optional<Failure> openReport();
  void writeHeading(std::string_view startPath);

  // Item lines. Each returns false once the run has a failure to report.
  bool writeItem(int level, std::string_view text);
  bool appendText(std::string_view text);
  bool endItemLine();

  void closeReport();
  // The last line end on the screen; completes the report if a failure left it open.
  void endRun();

  const std::optional<Failure>& failure() const { return failure_; }

 private:
  void note(std::optional<Failure> failure);

  FileSystem& fileSystem_;
  ScreenSink screen_;
  std::optional<ReportSink> report_;
  std::optional<Failure> failure_;
};

}  // namespace kaltor
