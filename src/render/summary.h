#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graph/call_graph.h"
#include "render/folder_files.h"

namespace kaltor {

// --summary: the counts a migration estimate starts from.
struct SummaryRow {
  std::uint64_t reached = 0;
  std::optional<std::uint64_t> onDisk;   // none where the disk can't tell (procedure files)
  std::optional<std::uint64_t> missing;  // none where nothing can be missing (procedures)
};

struct SummaryAnswer {
  SummaryRow programFiles;    // every .PRG reached, procedure files too
  SummaryRow procedureFiles;  // set by SET PROCEDURE TO or named after DO ... IN
  SummaryRow procedures;      // run / defined in the files read
  SummaryRow forms;
  SummaryRow labels;
  SummaryRow formats;
  // The files #include statements found (not counted as program files) and the names that
  // found none; no count on disk.
  SummaryRow includedFiles;
  std::uint64_t dynamicReferences = 0;
  // Screens', menus' and reports' code read from their tables, and those whose table was bad.
  std::uint64_t tablePrograms = 0;
  std::uint64_t badTables = 0;
  // The build list (its file empty where there is none): the programs it names, those of
  // them reached, and its files that are not on disk, as it names them.
  std::string buildFile;
  std::uint64_t listedPrograms = 0;
  std::uint64_t listedReached = 0;
  std::vector<std::string> listedNotOnDisk;
  std::uint64_t linesRead = 0;
  std::uint64_t bytesRead = 0;
  std::vector<NodeId> deepestChain;
};

SummaryAnswer summarize(const CallGraph& graph, const FolderFiles& folders);

void writeSummary(const CallGraph& graph, const SummaryAnswer& answer, std::string& out);

}  // namespace kaltor
