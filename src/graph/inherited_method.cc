/*
 * Finds the method a message inherits by splitting `CLS:X` at the colon and walking up from `CLS`,
 * trying each parent's name with `X`. One Search serves the whole recursion, so the classes
 * already seen are shared between branches: an ancestor reached through two parents is searched
 * once.
 */
#include "graph/inherited_method.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kaltor {

namespace {

using FileIndex = ApplicationFiles::FileIndex;
using NameId = ApplicationFiles::NameId;
using Found = std::optional<std::pair<FileIndex, std::size_t>>;

struct Search {
  const ApplicationFiles& files;
  const UnitLookup& find;
  std::string method;               // `X`
  std::vector<NameId> classesSeen;  // a class is its own ancestor only by mistake
  std::string scratch;

  // The names of the parents of the class named `ofClass`, in order.
  std::vector<NameId> parents(NameId ofClass) const {
    std::vector<NameId> names;
    const Found unit = find(ofClass);
    if (!unit) return names;
    // The unit's references are a run inside its file's: with the file's first at 100, a base of 7
    // and a count of 3, indexes 107 to 109 are read.
    const std::uint32_t first =
        files.firstReference(unit->first) + files.referenceBase(unit->first, unit->second);
    const std::uint32_t count = files.referenceCount(unit->first, unit->second);
    for (std::uint32_t i = 0; i < count; ++i) {
      const ApplicationFiles::FileReference reference = files.reference(first + i);
      if (reference.parent) names.push_back(files.folded(reference.name));
    }
    return names;
  }

  // The method of `ofClass`'s ancestors, nearest first.
  Found ofAncestors(NameId ofClass) {
    for (const NameId parent : parents(ofClass)) {
      if (std::find(classesSeen.begin(), classesSeen.end(), parent) != classesSeen.end()) {
        continue;
      }
      // Marked before the descent, so parents that name each other in a circle end the recursion.
      classesSeen.push_back(parent);
      scratch.assign(files.name(parent));
      scratch.push_back(':');
      scratch.append(method);
      const NameId name = files.foldedName(scratch);
      // Without an id there is nothing to look up, but the parent's own ancestors are still tried
      // below.
      if (name != StringTable::kNone) {
        if (const Found unit = find(name)) return unit;
      }
      if (const Found unit = ofAncestors(parent)) return unit;
    }
    return std::nullopt;
  }
};

}  // namespace

Found inheritedMethod(const ApplicationFiles& files, NameId sent, const UnitLookup& find) {
  const std::string_view name = files.name(sent);
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const NameId ofClass = files.foldedName(name.substr(0, colon));
  if (ofClass == StringTable::kNone) return std::nullopt;
  // The class itself starts as seen: its own `X` is not tried here, and a circle back to it stops.
  Search search{files, find, std::string(name.substr(colon + 1)), {ofClass}, {}};
  return search.ofAncestors(ofClass);
}

}  // namespace kaltor
