/*
 * Follows the names in program files, from the start programs and the linked files, until neither
 * a new file nor a new search folder turns up, then derives name lists from what was reached. One
 * loop takes (file, prefix) pairs off a stack, looks up the file's references and pushes what they
 * find; lookups that miss are kept and repeated when the search folders grow. The globals,
 * procedure file names and call path names are worked out after that loop, since they need the
 * complete set of files and includes.
 */
#include "graph/reading_closure.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "graph/included_file.h"
#include "graph/lookup.h"
#include "graph/program_files.h"
#include "graph/reference_name.h"

namespace kaltor {

namespace {

using FileIndex = ApplicationFiles::FileIndex;
constexpr FileIndex kNoFile = ApplicationFiles::kNoFile;

}  // namespace

// False when a start names no file or a failed read is met; a linked file that finds nothing is
// passed over. The result members are filled only once the reading is done, and are added to
// without being cleared, so one object serves one call.
bool ReadingClosure::read(ApplicationFiles& files, std::span<const StartProgram> starts,
                          std::span<const std::string> linked, bool callPath) {
  // The prefix is an index, not a pointer, because `prefixes` may move its elements as it grows.
  std::vector<std::pair<FileIndex, std::size_t>> work;  // (file, prefix)
  std::vector<ProgramFiles> prefixes;
  std::vector<bool> setAsProcedureFile;
  std::vector<bool> reached;  // by file, under any prefix
  auto reach = [&](FileIndex file, std::size_t prefix) {
    // Marked when pushed, not when popped, so files that call each other enter the stack once per
    // prefix and the loop ends. File 4 reached under prefixes 0 and 1 gives two pairs, as its
    // names may lead to other files under each.
    if (file != kNoFile && prefixes[prefix].reach(file)) work.emplace_back(file, prefix);
  };
  if (!starts.empty()) files.useIncludePrefix(starts.front().prefix);
  for (const StartProgram& start : starts) {
    const FileIndex file = files.program(start.path);
    if (file == kNoFile) return false;
    std::size_t p = 0;
    while (p < prefixes.size() && prefixes[p].prefix() != start.prefix) ++p;
    // Starts with an equal prefix share one entry, and with it the names already looked for and
    // the files already reached.
    if (p == prefixes.size()) prefixes.emplace_back(files, start.prefix);
    reach(file, p);
  }
  // Every linked file, in link order: its globals are found whatever names them.
  std::vector<FileIndex> linkOrder;
  for (const std::string& path : linked) {
    const FileIndex file = files.program(path);
    if (files.failure()) return false;
    if (file == kNoFile) continue;
    linkOrder.push_back(file);
    reach(file, 0);
  }
  // The lookups that found no file, looked for again when a file read adds search folders.
  struct Missed {
    FileIndex file;
    std::uint32_t reference;
    std::uint32_t prefix;
  };
  std::vector<Missed> missed;
  std::size_t folders = 0;
  // Looks up what the reference names, if a program file or a form's table; false on a
  // failed read. `retry`: a lookup that missed before, not noted again.
  auto lookUp = [&](FileIndex file, std::uint32_t r,
                    const ApplicationFiles::FileReference& reference, std::size_t prefix,
                    bool retry, bool* found) {
    *found = true;
    if ((reference.kind == ReferenceKind::kReportForm ||
         reference.kind == ReferenceKind::kLabelForm ||
         (reference.kind == ReferenceKind::kFormat && files.dialect() == Dialect::kFoxPro)) &&
        !reference.dynamic) {
      const FormKind kind = reference.kind == ReferenceKind::kReportForm  ? FormKind::kReport
                            : reference.kind == ReferenceKind::kLabelForm ? FormKind::kLabel
                                                                          : FormKind::kFormat;
      *found = prefixes[prefix].findForm(reference.name, kind,
                                         [&](std::string_view path, std::string_view) {
                                           bool named = false;
                                           const FileIndex table = files.formTable(path, &named);
                                           // A path can be named and still give kNoFile; that
                                           // counts as found, so it is not looked for again, and
                                           // `reach` ignores it.
                                           if (named) reach(table, prefix);
                                           return named;
                                         });
    } else if (const auto name = programFileName(files, file, reference)) {
      const FileIndex target = prefixes[prefix].find(*name);
      if (files.failure()) return false;
      *found = target != kNoFile;
      reach(target, prefix);
      if (target != kNoFile && reference.kind == ReferenceKind::kSetProcedure) {
        if (setAsProcedureFile.size() <= target) setAsProcedureFile.resize(target + 1);
        setAsProcedureFile[target] = true;
      }
    }
    // A reference that names no file leaves `found` true, so only real misses are kept for another
    // try.
    if (!*found && !retry) missed.push_back(Missed{file, r, static_cast<std::uint32_t>(prefix)});
    return true;
  };
  // Until no file read adds a folder: folders only grow, so this ends.
  auto lookAgain = [&] {
    while (folders < files.searchFolders().size()) {
      // Noted before the lookups, as these may read files that add folders: if 2 folders become 3
      // during a pass, the outer loop makes another.
      folders = files.searchFolders().size();
      for (std::size_t m = 0; m < missed.size();) {
        bool found = false;
        const Missed again = missed[m];
        if (!lookUp(again.file, again.reference, files.reference(again.reference), again.prefix,
                    true, &found)) {
          return false;
        }
        if (found) {
          // The last entry fills the gap, so `m` stays put to have that entry looked up too.
          missed[m] = missed.back();
          missed.pop_back();
        } else {
          ++m;
        }
      }
    }
    return true;
  };
  while (!work.empty() || folders < files.searchFolders().size()) {
    if (!lookAgain()) return false;
    // Work may have run out while folders were still new; the lookups just repeated may or may not
    // have pushed files.
    if (work.empty()) continue;
    const auto [file, prefix] = work.back();
    work.pop_back();
    if (callPath) {
      if (reached.size() <= file) reached.resize(file + 1);
      reached[file] = true;
    }
    // By index: reading a file it names adds references behind these.
    const std::uint32_t first = files.firstReference(file);
    const std::uint32_t count = files.referenceCount(file);
    for (std::uint32_t r = first; r < first + count; ++r) {
      const ApplicationFiles::FileReference reference = files.reference(r);
      if (reference.kind == ReferenceKind::kInclude) {
        const FileIndex target = includedFile(files, file, reference, prefixes[prefix].prefix());
        if (files.failure()) return false;
        // Recorded for the link step below, which drops included files from the link order.
        if (target != kNoFile) files.addInclude(file, target);
        reach(target, prefix);
        continue;
      }
      bool found = false;
      if (!lookUp(file, r, reference, prefix, false, &found)) return false;
    }
  }
  // An included file is linked as part of the file that includes it, not on its own.
  std::erase_if(linkOrder, [&](FileIndex f) { return files.included(f); });
  for (const FileIndex linkedFile : linkOrder) {
    linkOrder_.push_back(linkedFile);
    for (const FileIndex f : compiledWith(files, linkedFile)) {
      for (std::size_t u = 1; u < files.unitCount(f); ++u) {
        if (files.unitStorage(f, u) != Storage::kGlobal) continue;
        const auto next = static_cast<std::uint32_t>(globals_.size());
        // `add` gives back the index already held for a known name, so the first definition in
        // link order wins. With 3 globals held, a new name gets 3 and is appended there; a
        // repeated one gets its earlier index, and is noted in `twice_` only if another file
        // defined it.
        const std::uint32_t at = globalIndex_.add(files.unitFoldedName(f, u), next);
        if (at == next) {
          globals_.emplace_back(f, u);
        } else if (globals_[at].first != f) {
          const std::string name(files.name(files.unitFoldedName(f, u)));
          if (std::find(twice_.begin(), twice_.end(), name) == twice_.end()) twice_.push_back(name);
        }
      }
    }
  }
  for (FileIndex f = 0; f < setAsProcedureFile.size(); ++f) {
    if (!setAsProcedureFile[f]) continue;
    for (std::size_t u = 1; u < files.unitCount(f); ++u) {
      // The index serves as a set here: the value 0 means nothing, only whether the name is
      // present.
      procedureNames_.add(files.unitFoldedName(f, u), 0);
    }
  }
  if (callPath) noteCallPathNames(files, reached);
  return true;
}

// The names some unit calls that its own file does not define, and that another file reached
// defines as a procedure; and the files that define them.
void ReadingClosure::noteCallPathNames(const ApplicationFiles& files,
                                       const std::vector<bool>& reached) {
  FlatIndex<std::uint32_t, IntegerHash> calledAway;
  for (FileIndex f = 0; f < reached.size(); ++f) {
    if (!reached[f]) continue;
    const std::uint32_t first = files.firstReference(f);
    for (std::uint32_t r = first; r < first + files.referenceCount(f); ++r) {
      const ApplicationFiles::FileReference reference = files.reference(r);
      if (reference.dynamic || !looksForProcedure(reference)) continue;
      if (!ownProcedure(files, f, reference)) {
        // Calls of all reached files are gathered before any definition is matched, since a caller
        // may have a higher file index than the file that defines the name.
        calledAway.add(files.folded(reference.name), 0);
      }
    }
  }
  for (FileIndex f = 0; f < reached.size(); ++f) {
    if (!reached[f]) continue;
    for (std::size_t u = 1; u < files.unitCount(f); ++u) {
      const ApplicationFiles::NameId name = files.unitFoldedName(f, u);
      if (calledAway.find(name) == decltype(calledAway)::kNone) continue;
      callPathNames_.add(name, 0);
      // Grown only as far as the last file that defines such a name, so an index past its end
      // means the file has none.
      if (callPathNamesOf_.size() <= f) callPathNamesOf_.resize(f + 1);
      callPathNamesOf_[f].push_back(name);
    }
  }
}

}  // namespace kaltor
