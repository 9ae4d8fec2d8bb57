#include "cli/dialect_choice.h"

#include <string>
#include <vector>

#include "graph/reference_name.h"

namespace kaltor {

namespace {

constexpr std::size_t kStartTextLooked = 64 * 1024;  // START's signs are near its top

// START's first bytes; none when it can't be read (the run then says why).
std::string startText(FileSystem& fileSystem, const std::string& path) {
  FsError error = FsError::kNone;
  auto file = fileSystem.openForReading(path, &error);
  if (!file) return {};
  std::string text(kStartTextLooked, '\0');
  std::size_t have = 0;
  while (have < text.size()) {
    const SourceFile::ReadResult read = file->read(text.data() + have, text.size() - have);
    if (read.error != FsError::kNone || read.bytes == 0) break;
    have += read.bytes;
  }
  static_cast<void>(file->close());  // read only: nothing is lost
  text.resize(have);
  return text;
}

}  // namespace

DialectChoice chooseDialect(const AnalysisOptions& options, FileSystem& fileSystem,
                            const StartProgram& start) {
  if (options.dialect) {
    if (const auto named = dialectNamed(*options.dialect)) {
      return DialectChoice{*named, "as --dialect names"};
    }
  }
  std::string folder(folderPart(start.path));
  if (folder.size() > 1) folder.pop_back();  // `app/` is listed as `app`
  std::vector<FolderEntry> entries;
  std::vector<std::string> names;
  if (fileSystem.listFolder(folder, &entries)) {
    for (FolderEntry& entry : entries) {
      if (entry.regularFile) names.push_back(std::move(entry.name));
    }
  }
  const std::string_view startName =
      std::string_view(start.path).substr(folderPart(start.path).size());
  return detectDialect(names, startName, startText(fileSystem, start.path));
}

}  // namespace kaltor
