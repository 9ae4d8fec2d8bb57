#include "graph/procedure_file_sensitivity.h"

#include <string>
#include <utility>

#include "graph/flat_index.h"
#include "graph/program_name.h"
#include "graph/reference_name.h"

namespace kaltor {

namespace {

using FileIndex = ApplicationFiles::FileIndex;
using FileReference = ApplicationFiles::FileReference;
constexpr FileIndex kNoFile = ApplicationFiles::kNoFile;

constexpr FileIndex kNotLooked = ProcedureFileSensitivity::kNotLooked;

// The procedure files a unit has set itself so far, latest first, as the walk sets them: a
// procedure one of them defines is what a DO of its name runs, whatever was set before the
// unit, so no program file of that name is ever looked for.
class SetInUnit {
 public:
  void clear() { files_.clear(); }

  // Follows a SET PROCEDURE or CLOSE PROCEDURE; `target` the file it named (kNoFile: none
  // found, or a name made at run time).
  void note(const FileReference& reference, FileIndex target) {
    const bool set = reference.kind == ReferenceKind::kSetProcedure;
    if (reference.kind == ReferenceKind::kCloseProcedure || (set && !reference.additive)) {
      files_.clear();
    }
    if (set && target != kNoFile) files_.insert(files_.begin(), target);
  }

  // Whether `reference`, a DO, runs a procedure of its own file or of one set here.
  bool runsProcedure(const ApplicationFiles& files, FileIndex file,
                     const FileReference& reference) const {
    if (reference.namesFileOnly) return false;
    if (files.procedure(file, reference.folded)) return true;
    for (const FileIndex set : files_) {
      if (files.procedure(set, reference.folded)) return true;
    }
    return false;
  }

 private:
  std::vector<FileIndex> files_;
};

// The program file `name` names under one prefix, each name looked for once.
class ProgramFiles {
 public:
  ProgramFiles(ApplicationFiles& files, std::string prefix)
      : files_(files), prefix_(std::move(prefix)) {}
  const std::string& prefix() const { return prefix_; }

  FileIndex find(ApplicationFiles::NameId name) {
    if (found_.size() <= name) found_.resize(name + 1, kNotLooked);
    if (found_[name] != kNotLooked) return found_[name];
    path_.assign(prefix_);
    appendWithDefaultExtension(path_, files_.name(name), ".PRG");
    const FileIndex file = files_.program(path_);
    if (!files_.failure()) found_[name] = file;
    return file;
  }

  // Asks the memory for what is known of `name`, before several names are looked for.
  void prefetch(ApplicationFiles::NameId name) const {
    if (name < found_.size()) __builtin_prefetch(&found_[name]);
  }

  // Whether `file` is reached under this prefix for the first time.
  bool reach(FileIndex file) {
    if (reached_.size() <= file) reached_.resize(file + 1, false);
    if (reached_[file]) return false;
    reached_[file] = true;
    return true;
  }

 private:
  ApplicationFiles& files_;
  std::string prefix_;
  std::string path_;
  std::vector<FileIndex> found_;  // by name
  std::vector<bool> reached_;     // by file
};

}  // namespace

bool ProcedureFileSensitivity::analyse(ApplicationFiles& files,
                                       std::span<const StartProgram> starts) {
  // Every file reachable under any procedure files: a DO name reads name.PRG too.
  std::vector<std::pair<FileIndex, std::size_t>> work;  // (file, prefix)
  std::vector<ProgramFiles> prefixes;
  std::vector<bool> setAsProcedureFile;
  SetInUnit setHere;
  auto reach = [&](FileIndex file, std::size_t prefix) {
    if (file != kNoFile && prefixes[prefix].reach(file)) work.emplace_back(file, prefix);
  };
  // The program file a reference of `file` names, read when first looked for.
  auto lookUp = [&](FileIndex file, std::size_t prefix, const FileReference& reference) {
    switch (programNameOf(reference.kind, reference.dynamic, files.emptyName(reference.name))) {
      case ProgramName::kName:
        if (reference.kind == ReferenceKind::kCall &&
            setHere.runsProcedure(files, file, reference)) {
          return kNotLooked;
        }
        return prefixes[prefix].find(reference.name);
      case ProgramName::kInFile:
        return prefixes[prefix].find(reference.inFile);
      case ProgramName::kNone:
        break;
    }
    return kNoFile;
  };
  for (const StartProgram& start : starts) {
    const FileIndex file = files.program(start.path);
    if (file == kNoFile) return false;
    std::size_t p = 0;
    while (p < prefixes.size() && prefixes[p].prefix() != start.prefix) ++p;
    if (p == prefixes.size()) prefixes.emplace_back(files, start.prefix);
    reach(file, p);
  }
  while (!work.empty()) {
    const auto [file, prefix] = work.back();
    work.pop_back();
    // By index: reading a file it names adds references behind these.
    const std::uint32_t first = files.firstReference(file);
    const std::uint32_t count = files.referenceCount(file);
    if (named_.size() < first + count) named_.resize(first + count, kNoFile);
    // The names' entries are asked for together: most were looked for before.
    for (std::uint32_t r = first; r < first + count; ++r) {
      const FileReference& reference = files.reference(r);
      prefixes[prefix].prefetch(reference.kind == ReferenceKind::kCallIn ? reference.inFile
                                                                         : reference.name);
    }
    for (std::size_t unit = 0; unit < files.unitCount(file); ++unit) {
      setHere.clear();
      const std::uint32_t unitFirst = first + files.referenceBase(file, unit);
      const auto unitEnd =
          unitFirst + static_cast<std::uint32_t>(files.references(file, unit).size());
      for (std::uint32_t r = unitFirst; r < unitEnd; ++r) {
        const FileReference reference = files.reference(r);
        const FileIndex target = lookUp(file, prefix, reference);
        if (files.failure()) return false;
        setHere.note(reference, target);
        if (target != kNotLooked) reach(target, prefix);
        if (target != kNoFile && reference.kind == ReferenceKind::kSetProcedure) {
          if (setAsProcedureFile.size() <= target) setAsProcedureFile.resize(target + 1);
          setAsProcedureFile[target] = true;
        }
        named_[r] = target;
      }
    }
  }
  // With several prefixes a name may find other files from other starts: all units count.
  if (prefixes.size() != 1) return true;

  FlatIndex<std::uint32_t, IntegerHash> procedureNames;  // folded, defined by a procedure file
  for (FileIndex f = 0; f < setAsProcedureFile.size(); ++f) {
    if (!setAsProcedureFile[f]) continue;
    for (std::size_t u = 1; u < files.unitCount(f); ++u) {
      procedureNames.add(files.unitFoldedName(f, u), 0);
    }
  }

  const std::size_t total = files.unitTotal();
  depends_.assign(total, false);
  // (callee, caller): a unit and a unit that passes its answer on, gathered and then ordered
  // by callee so each unit's callers are one run.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> calls;
  std::vector<std::size_t> pending;
  named_.resize(files.referenceTotal(), kNoFile);
  for (FileIndex f = 0; f < files.fileCount(); ++f) {
    for (std::size_t u = 0; u < files.unitCount(f); ++u) {
      const std::size_t id = files.unitIndex(f, u);
      const auto caller = static_cast<std::uint32_t>(id);
      bool direct = false;
      const std::uint32_t unitFirst = files.firstReference(f) + files.referenceBase(f, u);
      const auto references = files.references(f, u);
      for (std::size_t r = 0; r < references.size(); ++r) {
        const FileReference& reference = references[r];
        const FileIndex namedFile =
            named_[unitFirst + r] == kNotLooked ? kNoFile : named_[unitFirst + r];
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
          if (!reference.namesFileOnly) {
            if (const auto own = files.procedure(f, reference.folded)) {
              calls.emplace_back(static_cast<std::uint32_t>(files.unitIndex(f, *own)), caller);
              continue;
            }
            if (procedureNames.find(reference.folded) != decltype(procedureNames)::kNone) {
              direct = true;
              break;
            }
          }
          target = namedFile;
        } else if (reference.kind == ReferenceKind::kCallIn) {
          target = namedFile;
          if (target == kNoFile) continue;
          const auto inUnit = files.procedure(target, reference.folded);
          if (!inUnit) continue;
          targetUnit = *inUnit;
        }
        if (target != kNoFile) {
          calls.emplace_back(static_cast<std::uint32_t>(files.unitIndex(target, targetUnit)),
                             caller);
        }
      }
      if (direct) {
        depends_[id] = true;
        pending.push_back(id);
      }
    }
  }
  std::vector<std::uint32_t> callersFrom(total + 1, 0);  // where each unit's callers begin
  for (const auto& call : calls) ++callersFrom[call.first + 1];
  for (std::size_t u = 0; u < total; ++u) callersFrom[u + 1] += callersFrom[u];
  std::vector<std::uint32_t> callers(calls.size());
  {
    std::vector<std::uint32_t> next(callersFrom.begin(), callersFrom.end() - 1);
    for (const auto& call : calls) callers[next[call.first]++] = call.second;
  }
  calls = {};
  while (!pending.empty()) {
    const std::size_t id = pending.back();
    pending.pop_back();
    for (std::uint32_t c = callersFrom[id]; c < callersFrom[id + 1]; ++c) {
      const std::uint32_t caller = callers[c];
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
