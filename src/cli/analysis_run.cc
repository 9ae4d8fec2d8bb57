#include "cli/analysis_run.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "cli/command_line.h"
#include "cli/run_messages.h"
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

}  // namespace

int runAnalysis(const AnalysisOptions& options, FileSystem& fileSystem, Console& screen,
                std::string* messages) {
  std::vector<StartProgram> starts;
  for (const std::string& start : options.starts) {
    starts.push_back(startProgramFrom(start, options.drive));
  }
  const GraphBuild build = buildCallGraph(fileSystem, starts);
  if (build.failure) {
    messages->append(fileMessage("cannot read", build.failure->path, build.failure->error));
    return kExitFailure;
  }

  std::unique_ptr<OutputStream> out;
  if (options.output) {
    FsError error = FsError::kNone;
    auto file = fileSystem.createReport(*options.output, &error);
    if (!file) {
      messages->append(fileMessage("cannot create", *options.output, error));
      return kExitFailure;
    }
    out = std::make_unique<FileOutput>(std::move(file));
  } else {
    out = std::make_unique<ScreenOutput>(screen, options.format == OutputFormat::kReport);
  }
  renderOutput(build.graph, options, fileSystem, *out);
  if (const FsError error = out->finish(); error != FsError::kNone) {
    messages->append(fileMessage("cannot write", *options.output, error));
    return kExitFailure;
  }
  if (options.strict && holdsBrokenReference(build.graph)) return kExitBrokenReference;
  return kExitCompleted;
}

}  // namespace kaltor
