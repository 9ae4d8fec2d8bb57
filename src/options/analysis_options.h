#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kaltor {

// An analysis run as the command line asks for it: plain data, so a parse can be checked
// without running anything.

enum class OutputFormat { kTree, kReport, kDot, kJson, kHtml };

struct AnalysisOptions {
  std::vector<std::string> starts;  // START arguments, in order
  // -d/--drive DIR: the application's folder; with --classic the prefix of every name, as
  // the dialogue's first answer
  std::optional<std::string> drive;
  bool classic = false;              // the dialogue's own reading and scan
  // --dialect: dbase, foxpro, clipper, or auto (none): chosen from the application's files.
  std::optional<std::string> dialect;
  bool full = false;                 // repeat subtrees instead of [see N]
  bool strict = false;               // exit 3 on a missing or dynamic reference
  bool strictMissingOnly = false;    // --strict=missing: dynamic references pass
  std::optional<std::string> allow;  // --allow FILE: references --strict accepts
  OutputFormat format = OutputFormat::kTree;
  std::optional<std::string> output;  // -o/--output FILE; stdout when none
  // Questions answered from the graph; text unless the format is JSON.
  std::optional<std::string> callers;  // -r/--callers NAME
  bool xref = false;
  bool unused = false;
  bool dynamic = false;
  bool summary = false;
  std::optional<std::string> explain;  // --explain NAME: why a name is missing
  // The shape of the tree and of DOT.
  bool lines = false;               // --lines: the place of each calling statement (tree)
  bool allNodes = false;            // --all-nodes: DOT keeps procedures nothing reaches
  std::uint32_t depth = 0;          // --depth N: N levels below the root; 0: all
  std::optional<std::string> root;  // --root NAME: the part of the graph under NAME
};

}  // namespace kaltor
