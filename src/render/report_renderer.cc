/*
 * Writes the trees of the start programs as a fixed-layout report by feeding each line of
 * walkTrees to a ReportSink over `out`. The sink's results are dropped, since the walk itself
 * stops once `out` has failed.
 */
#include "render/report_renderer.h"

#include <memory>

#include "output/report_sink.h"
#include "output/report_writer.h"
#include "render/tree_walk.h"

namespace kaltor {

namespace {

constexpr int kIndentPerLevel = 5;
constexpr std::uint32_t kHeadingLinesBeforeStart = 2;

}  // namespace

void renderReport(const CallGraph& graph, bool full, OutputStream& out) {
  ReportSink sink(std::make_unique<StreamRecords>(out));
  TreeStyle style;
  style.full = full;
  walkTrees(graph, startRoots(graph), style, kHeadingLinesBeforeStart, out,
            [&](int level, std::string_view text) {
              if (level == 0) {
                static_cast<void>(sink.writeText(kReportTitle));
                static_cast<void>(sink.endLine());
                static_cast<void>(sink.endLine());
                static_cast<void>(sink.writeText(text));
                static_cast<void>(sink.endLine());
                return;
              }
              // Columns count from 1: level 1 begins in column 6, level 2 in column 11.
              static_cast<void>(sink.moveToColumn(level * kIndentPerLevel + 1));
              static_cast<void>(sink.writeText(text));
              static_cast<void>(sink.endLine());
            });
  static_cast<void>(sink.close());
}

}  // namespace kaltor
