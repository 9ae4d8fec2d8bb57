#include "graph/procedure_file_sensitivity.h"

#include <string>
#include <unordered_set>
#include <utility>

#include "graph/reference_name.h"

namespace kaltor {

namespace {

using FileIndex = ApplicationFiles::FileIndex;
constexpr FileIndex kNoFile = ApplicationFiles::kNoFile;

FileIndex programFile(ApplicationFiles& files, const std::string& prefix, const std::string& name) {
  return files.program(prefix + withDefaultExtension(name, ".PRG"));
}

}  // namespace

bool ProcedureFileSensitivity::dependsOnProcedureFiles(FileIndex file, std::size_t unit) const {
  if (all_ || file >= firstUnit_.size()) return true;
  return depends_[firstUnit_[file] + unit];
}

std::optional<FileIndex> ProcedureFileSensitivity::namedFile(FileIndex file,
                                                             std::size_t index) const {
  if (all_ || file >= named_.size() || index >= named_[file].size()) return std::nullopt;
  return named_[file][index];
}

bool ProcedureFileSensitivity::analyse(ApplicationFiles& files,
                                       std::span<const StartProgram> starts) {
  // Every file reachable under any procedure files: a DO name reads name.PRG too.
  std::vector<std::pair<FileIndex, const std::string*>> work;
  std::unordered_set<std::uint64_t> seen;
  std::vector<std::string> prefixes;
  std::vector<bool> setAsProcedureFile;
  // Per file, the program file each of its references names (in file order), as found.
  std::vector<std::vector<FileIndex>>& named = named_;
  auto reach = [&](FileIndex file, const std::string& prefix) {
    if (file == kNoFile) return;
    std::size_t p = 0;
    while (p < prefixes.size() && prefixes[p] != prefix) ++p;
    if (p == prefixes.size()) prefixes.push_back(prefix);
    if (seen.insert((static_cast<std::uint64_t>(file) << 32) | p).second) {
      work.emplace_back(file, &prefix);
    }
  };
  for (const StartProgram& start : starts) {
    const FileIndex file = files.program(start.path);
    if (file == kNoFile) return false;
    reach(file, start.prefix);
  }
  while (!work.empty()) {
    const auto [file, prefix] = work.back();
    work.pop_back();
    std::vector<FileIndex> targets;
    for (const Unit& unit : files.facts(file).units) {
      for (const Reference& reference : unit.references) {
        FileIndex target = kNoFile;
        if (!reference.dynamic) {
          switch (reference.kind) {
            case ReferenceKind::kCall:
            case ReferenceKind::kSetProcedure:
              if (!reference.name.empty()) {
                target = programFile(files, *prefix, reference.name);
              }
              break;
            case ReferenceKind::kCallIn:
              target = programFile(files, *prefix, reference.inFile);
              break;
            default:
              break;
          }
        }
        if (files.failure()) return false;
        reach(target, *prefix);
        if (target != kNoFile && reference.kind == ReferenceKind::kSetProcedure) {
          if (setAsProcedureFile.size() <= target) setAsProcedureFile.resize(target + 1);
          setAsProcedureFile[target] = true;
        }
        targets.push_back(target);
      }
    }
    if (named.size() <= file) named.resize(file + 1);
    named[file] = std::move(targets);
  }
  // With several prefixes a name may find other files from other starts: all units count.
  if (prefixes.size() != 1) return true;

  std::unordered_set<std::string> procedureNames;  // defined by a procedure file
  for (FileIndex f = 0; f < setAsProcedureFile.size(); ++f) {
    if (!setAsProcedureFile[f]) continue;
    const auto& units = files.facts(f).units;
    for (std::size_t u = 1; u < units.size(); ++u) procedureNames.insert(foldedName(units[u].name));
  }

  firstUnit_.assign(files.fileCount(), 0);
  std::size_t total = 0;
  for (FileIndex f = 0; f < files.fileCount(); ++f) {
    firstUnit_[f] = total;
    total += files.facts(f).units.size();
  }
  depends_.assign(total, false);
  std::vector<std::vector<std::size_t>> callers(total);  // a unit -> the units that pass on
  std::vector<std::size_t> pending;
  named.resize(files.fileCount());
  for (FileIndex f = 0; f < files.fileCount(); ++f) {
    const auto& units = files.facts(f).units;
    std::size_t nextNamed = 0;
    for (std::size_t u = 0; u < units.size(); ++u) {
      const std::size_t id = firstUnit_[f] + u;
      bool direct = false;
      const std::size_t unitNamed = nextNamed;
      nextNamed += units[u].references.size();
      for (std::size_t r = 0; r < units[u].references.size(); ++r) {
        const Reference& reference = units[u].references[r];
        const FileIndex namedFile = named[f].empty() ? kNoFile : named[f][unitNamed + r];
        // From a SET PROCEDURE without ADDITIVE or a CLOSE PROCEDURE on, the files in effect
        // are the unit's own doing.
        if (reference.kind == ReferenceKind::kCloseProcedure ||
            (reference.kind == ReferenceKind::kSetProcedure && !reference.additive)) {
          break;
        }
        if (reference.dynamic) continue;
        FileIndex target = kNoFile;
        std::size_t targetUnit = 0;
        if (reference.kind == ReferenceKind::kCall) {
          if (!namesFileOnly(reference.name)) {
            if (const auto own = files.procedure(f, reference.name)) {
              callers[firstUnit_[f] + *own].push_back(id);
              continue;
            }
            if (procedureNames.count(foldedName(reference.name)) != 0) {
              direct = true;
              break;
            }
          }
          target = namedFile;
        } else if (reference.kind == ReferenceKind::kCallIn) {
          target = namedFile;
          if (target == kNoFile) continue;
          const auto inUnit = files.procedure(target, reference.name);
          if (!inUnit) continue;
          targetUnit = *inUnit;
        }
        if (target != kNoFile) callers[firstUnit_[target] + targetUnit].push_back(id);
      }
      if (direct) {
        depends_[id] = true;
        pending.push_back(id);
      }
    }
  }
  while (!pending.empty()) {
    const std::size_t id = pending.back();
    pending.pop_back();
    for (const std::size_t caller : callers[id]) {
      if (!depends_[caller]) {
        depends_[caller] = true;
        pending.push_back(caller);
      }
    }
  }
  all_ = false;
  return true;
}

}  // namespace kaltor
