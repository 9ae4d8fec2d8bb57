#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <unordered_set>
#include <vector>

#include "graph/application_files.h"
#include "graph/flat_index.h"

namespace kaltor {

// What may be in effect at a statement: a set of contexts, each the start's prefix and one
// possible list of procedure files (latest set first). Contexts and sets are interned, so each
// is one number and equal ones are the same number.
struct Context {
  std::uint32_t prefix = 0;
  std::vector<ApplicationFiles::FileIndex> procedureFiles;
  // The files the unit's caller had, whatever they are: what a unit is first walked with, to
  // tell whether it runs the same under any (procedureFiles is then empty).
  bool entry = false;
  bool operator<(const Context& other) const {
    if (prefix != other.prefix) return prefix < other.prefix;
    if (entry != other.entry) return entry < other.entry;
    return procedureFiles < other.procedureFiles;
  }
};

using ContextId = std::uint32_t;
using SetId = std::uint32_t;

class Possibilities {
 public:
  static constexpr SetId kNone = 0;  // the empty set: no path reaches the statement

  Possibilities();
  // The index of the sets holds where they are.
  Possibilities(const Possibilities&) = delete;
  Possibilities& operator=(const Possibilities&) = delete;

  ContextId context(Context context);
  const Context& context(ContextId id) const { return contexts_[id]; }

  // The set of the contexts given (in any order, repeats allowed).
  SetId set(std::vector<ContextId> contexts);
  SetId single(ContextId context) { return set({context}); }
  std::span<const ContextId> members(SetId id) const { return sets_[id]; }
  SetId join(SetId a, SetId b);

 private:
  std::map<Context, ContextId> contextIds_;
  std::vector<Context> contexts_;
  // Each set is kept once, in sets_; the index of them hashes and compares their members, and
  // is asked with members not yet kept.
  struct Members {
    const std::vector<std::vector<ContextId>>* sets;
    std::span<const ContextId> operator()(SetId id) const { return (*sets)[id]; }
    std::span<const ContextId> operator()(std::span<const ContextId> members) const {
      return members;
    }
  };
  struct SetHash {
    using is_transparent = void;
    Members members;
    std::size_t operator()(auto set) const;
  };
  struct SetEqual {
    using is_transparent = void;
    Members members;
    bool operator()(auto a, auto b) const;
  };
  SetId intern(std::vector<ContextId> sorted);

  std::vector<std::vector<ContextId>> sets_;
  std::unordered_set<SetId, SetHash, SetEqual> setIds_;
  FlatIndex<std::uint64_t, IntegerHash> joins_;  // (smaller, larger) -> their join
};

}  // namespace kaltor
