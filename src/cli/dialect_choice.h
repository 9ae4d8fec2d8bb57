#pragma once

#include "options/analysis_options.h"
#include "dialect/dialect_detection.h"
#include "graph/graph_builder.h"
#include "platform/file_system.h"

namespace kaltor {

// The dialect an analysis run reads the application in: the one --dialect names, or the one
// the files of START's folder and START's text show (dialect/dialect_detection.h).
DialectChoice chooseDialect(const AnalysisOptions& options, FileSystem& fileSystem,
                            const StartProgram& start);

}  // namespace kaltor
