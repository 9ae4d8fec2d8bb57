#pragma once

#include <string>

#include "options/analysis_options.h"
#include "platform/file_system.h"
#include "render/output_stream.h"

namespace kaltor {

// An analysis run with the dialogue's own scanner and report writer, and no dialogue: the
// report the dialogue would write for the drive prefix (-d, or START's folder) and START,
// written to `out` byte for byte (--format report), or its lines from the start path on with
// LF ends (--format tree). Warns in `messages` once for each file read that holds an LF but
// no CR. Returns the exit status.
int runClassic(const AnalysisOptions& options, FileSystem& fileSystem, OutputStream& out,
               std::string* messages);

}  // namespace kaltor
