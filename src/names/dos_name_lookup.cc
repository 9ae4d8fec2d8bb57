#include "names/dos_name_lookup.h"

#include <algorithm>

namespace kaltor {

namespace {

bool isSeparator(char c) {
  return c == '/' || c == '\\';
}

unsigned char foldAscii(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// Orders names as if their ASCII letters were all lower case; other bytes by their value.
bool foldedLess(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return foldAscii(x) < foldAscii(y); });
}

bool foldedEqual(std::string_view a, std::string_view b) {
  return a.size() == b.size() && !foldedLess(a, b) && !foldedLess(b, a);
}

}  // namespace

std::optional<std::string> DosNameLookup::resolve(std::string_view path) {
  if (path.empty() || isSeparator(path.back())) return std::nullopt;
  std::string found = isSeparator(path.front()) ? "/" : "";
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = start;
    while (end < path.size() && !isSeparator(path[end])) ++end;
    const std::string_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;

    const bool last = start >= path.size();
    // "." and ".." are in every folder and name a folder, never a file. A "." inside the
    // path changes nothing, so it is left out and the folder keeps a single spelling.
    if (part == "." || part == "..") {
      if (last) return std::nullopt;
      if (part == ".") continue;
    }
    std::string_view name = part;
    if (part != "..") {
      const std::string* entry = find(folder(found), part);
      if (entry == nullptr) return std::nullopt;
      name = *entry;
    }
    if (!found.empty() && found.back() != '/') found += '/';
    found += name;
  }
  return found;
}

const DosNameLookup::Folder& DosNameLookup::folder(const std::string& path) {
  const auto [slot, added] = folders_.try_emplace(path);
  Folder& folder = slot->second;
  if (!added) return folder;

  if (!reader_.list(path, &folder.names)) folder.names.clear();
  std::sort(folder.names.begin(), folder.names.end());
  folder.byFoldedName.resize(folder.names.size());
  for (std::size_t i = 0; i < folder.names.size(); ++i) folder.byFoldedName[i] = i;
  // Stable, so names alike but for case stay in byte order.
  std::stable_sort(folder.byFoldedName.begin(), folder.byFoldedName.end(),
                   [&names = folder.names](std::size_t a, std::size_t b) {
                     return foldedLess(names[a], names[b]);
                   });
  return folder;
}

const std::string* DosNameLookup::find(const Folder& folder, std::string_view part) {
  const auto& names = folder.names;
  const auto exact = std::lower_bound(names.begin(), names.end(), part);
  if (exact != names.end() && *exact == part) return &*exact;

  const auto& order = folder.byFoldedName;
  const auto first = std::lower_bound(
      order.begin(), order.end(), part,
      [&names](std::size_t index, std::string_view key) { return foldedLess(names[index], key); });
  if (first != order.end() && foldedEqual(names[*first], part)) return &names[*first];
  return nullptr;
}

}  // namespace kaltor
