#include "render/folder_files.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "graph/reference_name.h"
#include "render/graph_text.h"

namespace kaltor {

namespace {

// "", "." and "./" are the current folder; a trailing separator is dropped.
std::string normalFolder(std::string folder) {
  while (folder.size() >= 2 && folder[0] == '.' && (folder[1] == '/' || folder[1] == '\\')) {
    folder.erase(0, 2);
  }
  if (folder == ".") folder.clear();
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

// What a folder's entries are named under: the folder and its separator (none for the current
// folder or one that ends in a separator; a backslash where the folder has only those).
std::string folderPrefix(const std::string& folder) {
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder;
  const bool backslashes =
      folder.find('\\') != std::string::npos && folder.find('/') == std::string::npos;
  return folder + (backslashes ? '\\' : '/');
}

std::optional<NodeKind> kindByExtension(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view extension = name.substr(dot + 1);
  // FoxPro's generated screen, menu and query programs are run by DO as a .PRG is.
  if (equalsIgnoringCase(extension, "PRG") || equalsIgnoringCase(extension, "SPR") ||
      equalsIgnoringCase(extension, "MPR") || equalsIgnoringCase(extension, "QPR")) {
    return NodeKind::kProgram;
  }
  // FoxPro's report and label tables are forms and labels as dBase's files are.
  if (equalsIgnoringCase(extension, "FRM") || equalsIgnoringCase(extension, "FRX")) {
    return NodeKind::kForm;
  }
  if (equalsIgnoringCase(extension, "LBL") || equalsIgnoringCase(extension, "LBX")) {
    return NodeKind::kLabel;
  }
  if (equalsIgnoringCase(extension, "FMT")) return NodeKind::kFormat;
  // A screen's or menu's table is the program generated from it, where that is not there.
  if (equalsIgnoringCase(extension, "SCX") || equalsIgnoringCase(extension, "MNX")) {
    return NodeKind::kProgram;
  }
  return std::nullopt;
}

// Whether `name`, a screen's or menu's table, has its generated program (x.SPR, x.MPR) among
// `entries`: then the program is what is run, and the table is no file of its own.
bool generatedProgramBeside(const std::vector<FolderEntry>& entries, std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view extension = name.substr(dot + 1);
  const bool screen = equalsIgnoringCase(extension, "SCX");
  if (!screen && !equalsIgnoringCase(extension, "MNX")) return false;
  const std::string_view stem = name.substr(0, dot + 1);
  return std::any_of(entries.begin(), entries.end(), [&](const FolderEntry& entry) {
    const std::string_view other = entry.name;
    return other.size() == name.size() && equalsIgnoringCase(other.substr(0, stem.size()), stem) &&
           equalsIgnoringCase(other.substr(stem.size()), screen ? "SPR" : "MPR");
  });
}

// The first eight bytes of `name` as one number that orders as they do (a shorter name is
// padded with zero bytes, which no file name holds).
std::uint64_t prefixOf(std::string_view name) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < sizeof key; ++i) {
    key <<= 8;
    if (i < name.size()) key |= static_cast<unsigned char>(name[i]);
  }
  return key;
}

// `entries` in the byte order of their names. A folder may hold a hundred thousand names that
// share their first letters: most are told apart by their first eight bytes as one number.
void sortByName(std::vector<FolderEntry>* entries) {
  struct Keyed {
    std::uint64_t prefix;
    std::size_t index;
  };
  std::vector<Keyed> keyed(entries->size());
  for (std::size_t i = 0; i < entries->size(); ++i) {
    keyed[i] = Keyed{prefixOf((*entries)[i].name), i};
  }
  std::sort(keyed.begin(), keyed.end(), [entries](const Keyed& a, const Keyed& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return (*entries)[a.index].name < (*entries)[b.index].name;
  });
  std::vector<FolderEntry> sorted(entries->size());
  for (std::size_t i = 0; i < keyed.size(); ++i) sorted[i] = std::move((*entries)[keyed[i].index]);
  entries->swap(sorted);
}

// Folder listings, each read once.
class Listings {
 public:
  explicit Listings(FileSystem& fileSystem) : fileSystem_(fileSystem) {}

  const std::vector<FolderEntry>* folder(const std::string& path) {
    auto found = listed_.find(path);
    if (found == listed_.end()) {
      std::vector<FolderEntry> entries;
      const bool ok = fileSystem_.listFolder(path, &entries);
      sortByName(&entries);
      found = listed_.emplace(path, ok ? std::optional(std::move(entries)) : std::nullopt).first;
    }
    return found->second ? &*found->second : nullptr;
  }

  // The identity of the file at `path`, found in the listing of its folder. A path is tried
  // split at its last separator of either kind, then at its last '/'.
  const FolderEntry* entry(const std::string& path) {
    for (const char* separators : {"/\\", "/"}) {
      const std::size_t cut = path.find_last_of(separators);
      const std::string folderPart =
          cut == std::string::npos ? std::string() : normalFolder(path.substr(0, cut + 1));
      const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
      const auto* entries = folder(folderPart);
      if (entries == nullptr) continue;
      const auto at =
          std::lower_bound(entries->begin(), entries->end(), name,
                           [](const FolderEntry& e, const std::string& n) { return e.name < n; });
      if (at != entries->end() && at->name == name && at->regularFile) return &*at;
    }
    return nullptr;
  }

 private:
  FileSystem& fileSystem_;
  std::map<std::string, std::optional<std::vector<FolderEntry>>> listed_;
};

std::vector<std::string> foldersToList(const CallGraph& graph) {
  std::vector<std::string> folders;
  std::unordered_set<std::string> seen;  // a run may reach tens of thousands of folders
  auto add = [&](std::string folder) {
    folder = normalFolder(std::move(folder));
    if (seen.insert(folder).second) folders.push_back(std::move(folder));
  };
  for (const VisitId start : graph.starts) {
    if (start >= graph.visits.size()) continue;
    const NodeId unit = graph.visits[start].unit;
    if (unit >= graph.nodes.size() || !pathOf(graph, unit)) continue;
    add(std::string(folderPart(*pathOf(graph, unit))));  // as the builder notes folders
  }
  for (const std::string& folder : graph.foldersReached) add(folder);
  return folders;
}

}  // namespace

FolderFiles listFolderFiles(const CallGraph& graph, FileSystem& fileSystem) {
  Listings listings(fileSystem);
  FolderFiles result;
  for (const std::string& folder : foldersToList(graph)) {
    const auto* entries = listings.folder(folder);
    if (entries == nullptr) {
      result.unreadable.push_back(folder.empty() ? std::string(".") : folder);
      continue;
    }
    const std::string prefix = folderPrefix(folder);
    for (const FolderEntry& entry : *entries) {
      const auto kind = kindByExtension(entry.name);
      if (!entry.regularFile || !kind || generatedProgramBeside(*entries, entry.name)) continue;
      std::string path;
      path.reserve(prefix.size() + entry.name.size());
      path.append(prefix).append(entry.name);
      result.files.push_back({std::move(path), *kind, entry.device, entry.file});
    }
  }
  using Identity = std::pair<std::uint64_t, std::uint64_t>;
  std::vector<Identity> reached;
  for (const Node& node : graph.nodes) {
    if (node.kind == NodeKind::kProcedure || !pathOf(graph, node)) continue;
    if (const FolderEntry* entry = listings.entry(std::string(*pathOf(graph, node)))) {
      reached.emplace_back(entry->device, entry->file);
    }
  }
  for (const TableProgram& table : graph.tablePrograms) {
    for (const std::string& screen : table.otherScreens) {
      if (const FolderEntry* entry = listings.entry(screen)) {
        reached.emplace_back(entry->device, entry->file);
      }
    }
  }
  std::sort(reached.begin(), reached.end());
  const auto isReached = [&reached](std::uint64_t device, std::uint64_t file) {
    return std::binary_search(reached.begin(), reached.end(), Identity{device, file});
  };
  std::vector<Identity> listed;
  for (const ListedFile& file : graph.buildList.files) {
    const FolderEntry* entry = file.path ? listings.entry(*file.path) : nullptr;
    if (entry != nullptr) listed.emplace_back(entry->device, entry->file);
    result.listedReached.push_back(entry != nullptr && isReached(entry->device, entry->file));
  }
  std::sort(listed.begin(), listed.end());
  for (FolderFile& file : result.files) {
    file.reached = isReached(file.device, file.file);
    file.listed =
        std::binary_search(listed.begin(), listed.end(), Identity{file.device, file.file});
  }
  // One folder's files are in order already (its entries are sorted by name).
  const auto byPath = [](const FolderFile& a, const FolderFile& b) { return a.path < b.path; };
  if (!std::is_sorted(result.files.begin(), result.files.end(), byPath)) {
    std::sort(result.files.begin(), result.files.end(), byPath);
  }
  return result;
}

}  // namespace kaltor
