#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kaltor {

// An analysis run as the command line asks for it: plain data, so a parse can be checked
// without running anything.

enum class OutputFormat { kTree, kReport, kDot, kJson, kHtml };

struct AnalysisOptions {
  std::vector<std::string> starts;   // START arguments, in order
  std::optional<std::string> drive;  // -d/--drive PREFIX, meant as the dialogue's first answer
  bool classic = false;              // the dialogue's own reading and scan
  bool full = false;                 // repeat subtrees instead of [see N]
  bool strict = false;               // exit 3 on a missing or dynamic reference
  OutputFormat format = OutputFormat::kTree;
  std::optional<std::string> output;  // -o/--output FILE; stdout when none
  // Questions answered from the graph; text unless the format is JSON.
  std::optional<std::string> callers;  // -r/--callers NAME
  bool xref = false;
  bool unused = false;
  bool dynamic = false;
  bool summary = false;
};

}  // namespace kaltor
