#include "names/dos_name_lookup.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace kaltor {

namespace {

bool isSeparator(char c) {
  return c == '/' || c == '\\';
}

unsigned char foldAscii(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// Orders names as if their ASCII letters were all lower case; other bytes by their value:
// below zero when `a` comes first, zero when they are alike.
int foldedCompare(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char x = foldAscii(a[i]);
    const unsigned char y = foldAscii(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool foldedLess(std::string_view a, std::string_view b) {
  return foldedCompare(a, b) < 0;
}

bool foldedEqual(std::string_view a, std::string_view b) {
  return a.size() == b.size() && foldedCompare(a, b) == 0;
}

// The first eight bytes of `name`, ASCII letters folded when `folded`, as one number that
// orders as they do (a shorter name is padded with zero bytes, which no file name holds).
std::uint64_t prefixOf(std::string_view name, bool folded) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < sizeof key; ++i) {
    key <<= 8;
    if (i < name.size()) key |= folded ? foldAscii(name[i]) : static_cast<unsigned char>(name[i]);
  }
  return key;
}

// `names` in byte order, sorted as foldedOrder below sorts.
void sortByBytes(std::vector<std::string>* names) {
  struct Keyed {
    std::uint64_t prefix;
    std::size_t index;
  };
  std::vector<Keyed> keyed(names->size());
  for (std::size_t i = 0; i < names->size(); ++i) keyed[i] = Keyed{prefixOf((*names)[i], false), i};
  std::sort(keyed.begin(), keyed.end(), [names](const Keyed& a, const Keyed& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return (*names)[a.index] < (*names)[b.index];
  });
  std::vector<std::string> sorted(names->size());
  for (std::size_t i = 0; i < keyed.size(); ++i) sorted[i] = std::move((*names)[keyed[i].index]);
  names->swap(sorted);
}

// The indexes of `names` (in byte order) ordered ignoring ASCII case, names alike but for
// case in byte order. Most names differ in their first eight bytes, so most comparisons are
// of two numbers side by side rather than of two strings apart.
std::vector<std::size_t> foldedOrder(const std::vector<std::string>& names) {
  struct Keyed {
    std::uint64_t prefix;
    std::size_t index;
  };
  std::vector<Keyed> keyed(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) keyed[i] = Keyed{prefixOf(names[i], true), i};
  std::sort(keyed.begin(), keyed.end(), [&names](const Keyed& a, const Keyed& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    const int order = foldedCompare(names[a.index], names[b.index]);
    return order != 0 ? order < 0 : a.index < b.index;
  });
  std::vector<std::size_t> order(keyed.size());
  for (std::size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].index;
  return order;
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

void DosNameLookup::keepListed(const std::string& path, std::vector<std::string> names) {
  if (folders_.contains(path)) return;
  listed_.try_emplace(path, std::move(names));
}

// Sorted when first asked for, so that a folder listed and never looked in costs no sort.
const DosNameLookup::Folder& DosNameLookup::folder(const std::string& path) {
  const auto [slot, added] = folders_.try_emplace(path);
  Folder& folder = slot->second;
  if (!added) return folder;

  if (const auto listed = listed_.find(path); listed != listed_.end()) {
    folder.names = std::move(listed->second);
    listed_.erase(listed);
  } else if (!reader_.list(path, &folder.names)) {
    folder.names.clear();
  }
  sortByBytes(&folder.names);
  folder.byFoldedName = foldedOrder(folder.names);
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
