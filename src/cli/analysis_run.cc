#include "cli/analysis_run.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "cli/classic_run.h"
#include "cli/command_line.h"
#include "cli/run_messages.h"
#include "cli/start_program.h"
#include "graph/graph_builder.h"
#include "render/output_stream.h"
#include "render/render_output.h"

namespace kaltor {

namespace {

bool holdsBrokenReference(const CallGraph& graph) {
  return std::any_of(graph.nodes.begin(), graph.nodes.end(), [](const Node& node) {
    return node.kind == NodeKind::kMissing || node.kind == NodeKind::kDynamic;
  });
}

ScreenText screenText(OutputFormat format) {
  switch (format) {
    case OutputFormat::kReport:
      return ScreenText::kBinary;
    case OutputFormat::kDot:
    case OutputFormat::kJson:
    case OutputFormat::kHtml:
      return ScreenText::kUtf8;
    case OutputFormat::kTree:
      break;
  }
  return ScreenText::kCp437;
}

// The -o file, or standard output; none when the file can't be created.
std::unique_ptr<OutputStream> openOutput(const AnalysisOptions& options, FileSystem& fileSystem,
                                         Console& screen, std::string* messages) {
  if (!options.output) {
    return std::make_unique<ScreenOutput>(screen, screenText(options.format));
  }
  FsError error = FsError::kNone;
  auto file = fileSystem.createOutput(*options.output, &error);
  if (!file) {
    messages->append(fileMessage("cannot create", *options.output, error));
    return nullptr;
  }
  return std::make_unique<FileOutput>(std::move(file));
}

int finishOutput(const AnalysisOptions& options, OutputStream& out, int status,
                 std::string* messages) {
  if (const FsError error = out.finish(); error != FsError::kNone) {
    messages->append(fileMessage("cannot write", options.output.value_or("-"), error));
    return kExitFailure;
  }
  return status;
}

}  // namespace

int runAnalysis(const AnalysisOptions& options, FileSystem& fileSystem, Console& screen,
                std::string* messages) {
  if (options.classic) {
    auto out = openOutput(options, fileSystem, screen, messages);
    if (!out) return kExitFailure;
    return finishOutput(options, *out, runClassic(options, fileSystem, *out, messages), messages);
  }

  std::vector<StartProgram> starts;
  for (const std::string& start : options.starts) {
    starts.push_back(startProgramFrom(start, options.drive));
  }
  const GraphBuild build = buildCallGraph(fileSystem, starts);
  if (build.failure) {
    messages->append(fileMessage("cannot read", build.failure->path, build.failure->error));
    return kExitFailure;
  }
  auto out = openOutput(options, fileSystem, screen, messages);
  if (!out) return kExitFailure;
  renderOutput(build.graph, options, fileSystem, *out);
  const int status =
      options.strict && holdsBrokenReference(build.graph) ? kExitBrokenReference : kExitCompleted;
  return finishOutput(options, *out, status, messages);
}

}  // namespace kaltor
