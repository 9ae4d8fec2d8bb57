#pragma once

#include <cstdint>
#include <map>
#include <span>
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
  std::map<std::vector<ContextId>, SetId> setIds_;
  FlatIndex<std::uint64_t, IntegerHash> joins_;  // (smaller, larger) -> their join
  std::vector<std::vector<ContextId>> sets_;
};

}  // namespace kaltor
