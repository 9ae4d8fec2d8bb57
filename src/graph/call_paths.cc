/*
 * Stores each distinct list of caller files once and hands out its index as the id, so equal paths
 * have equal ids. A stored path is never changed: a call or an entry into a file builds a new one
 * from it, interns it and remembers the answer under path and file. Procedure lookup goes through
 * a path's files in order, so the nearest caller wins.
 */
#include "graph/call_paths.h"

#include <algorithm>

namespace kaltor {

// The order false, true matters: it gives the closed empty path id 0 and the open one id 1, as
// kEmpty and kOpen expect.
CallPaths::CallPaths() {
  for (const bool open : {false, true}) {
    Path path{{}, open};
    ids_.emplace(path, static_cast<PathId>(paths_.size()));
    paths_.push_back(std::move(path));
  }
}

std::optional<std::pair<ApplicationFiles::FileIndex, std::size_t>> CallPaths::procedure(
    const ApplicationFiles& files, PathId path, ApplicationFiles::NameId folded) const {
  for (const ApplicationFiles::FileIndex caller : paths_[path].first) {
    if (const auto unit = files.procedure(caller, folded)) return std::pair{caller, *unit};
  }
  return std::nullopt;
}

void CallPaths::addFilesOnce(PathId path, const ApplicationFiles& files, const CallGraph& graph,
                             std::vector<std::vector<std::string>>& lists) const {
  std::vector<std::string> list;
  for (const ApplicationFiles::FileIndex f : paths_[path].first) {
    // Each file's program node must have a path, as the result is dereferenced unchecked.
    list.emplace_back(*pathOf(graph, files.programNode(f)));
  }
  if (std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(std::move(list));
}

PathId CallPaths::intern(Path path) {
  const auto next = static_cast<PathId>(paths_.size());
  const auto [at, added] = ids_.emplace(path, next);
  if (added) paths_.push_back(std::move(path));
  return at->second;
}

// Answers are remembered by path and file alone, so one object must always be given the same
// `files` and `closure`.
PathId CallPaths::calledFrom(PathId path, ApplicationFiles::FileIndex file,
                             const ApplicationFiles& files, const ReadingClosure& closure) {
  const std::uint64_t key = static_cast<std::uint64_t>(path) << 32 | file;
  if (const std::uint32_t known = called_.find(key); known != decltype(called_)::kNone) {
    return known;
  }
  // The caller comes first; further down the path its file would be found first anyway.
  Path longer{{file}, paths_[path].second};
  // A file's names may be covered by several nearer files together: one defining A and another B
  // shadow a file with just A and B. A file with no such names is dropped too.
  for (const ApplicationFiles::FileIndex f : paths_[path].first) {
    if (f == file) continue;
    const auto names = closure.callPathNamesOf(f);
    const bool shadowed = std::all_of(names.begin(), names.end(), [&](auto name) {
      return std::any_of(longer.first.begin(), longer.first.end(),
                         [&](auto nearer) { return files.procedure(nearer, name).has_value(); });
    });
    if (!shadowed) longer.first.push_back(f);
  }
  const PathId id = intern(std::move(longer));
  called_.add(key, id);
  return id;
}

PathId CallPaths::enteredIn(PathId path, ApplicationFiles::FileIndex file) {
  // This reference is into `paths_`, which may reallocate in intern, so it must not be used after
  // that call.
  const auto& files = paths_[path].first;
  if (std::find(files.begin(), files.end(), file) == files.end()) return path;
  const std::uint64_t key = static_cast<std::uint64_t>(path) << 32 | file;
  if (const std::uint32_t known = entered_.find(key); known != decltype(entered_)::kNone) {
    return known;
  }
  Path shorter{{}, paths_[path].second};
  for (const ApplicationFiles::FileIndex f : files) {
    if (f != file) shorter.first.push_back(f);
  }
  const PathId id = intern(std::move(shorter));
  entered_.add(key, id);
  return id;
}

}  // namespace kaltor
