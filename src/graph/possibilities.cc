/*
 * Gives contexts, and sets of them, numbers that are their positions in a vector. Sets are kept
 * sorted and without repeats, so equal sets have equal vectors: set() brings its input to that
 * form, join() merges two that have it, and both end in intern(). Nothing is ever removed, so a
 * number stays valid as long as the object.
 */
#include "graph/possibilities.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

namespace kaltor {

template <typename Set>
std::size_t Possibilities::SetHash::operator()(Set set) const {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (const ContextId id : members(set)) hash = (hash ^ id) * 0x100000001B3ull;
  // The shift binds tighter than the `^`: the high bits are folded into the low ones.
  return static_cast<std::size_t>(hash ^ hash >> 29);
}

template <typename A, typename B>
bool Possibilities::SetEqual::operator()(A a, B b) const {
  const std::span<const ContextId> x = members(a);
  const std::span<const ContextId> y = members(b);
  return std::equal(x.begin(), x.end(), y.begin(), y.end());
}

Possibilities::Possibilities() : setIds_(16, SetHash{Members{&sets_}}, SetEqual{Members{&sets_}}) {
  // The empty set must be in place before its number is inserted, because inserting hashes the
  // members through sets_. Being first, it gets 0, which is kNone.
  sets_.emplace_back();  // kNone
  setIds_.insert(kNone);
}

ContextId Possibilities::context(Context context) {
  const auto found = contextIds_.find(context);
  if (found != contextIds_.end()) return found->second;
  const auto id = static_cast<ContextId>(contexts_.size());
  // The map takes a copy of the key here, before the next line moves the context away.
  contextIds_.emplace(context, id);
  contexts_.push_back(std::move(context));
  return id;
}

SetId Possibilities::set(std::vector<ContextId> contexts) {
  // Mostly made from a set's members in their order: sorted already.
  if (std::adjacent_find(contexts.begin(), contexts.end(), std::greater_equal<>()) !=
      contexts.end()) {
    // Reached when a neighbour is smaller or equal: {3, 5, 5} becomes {3, 5}, while {3, 5, 9} goes
    // on as it is.
    std::sort(contexts.begin(), contexts.end());
    contexts.erase(std::unique(contexts.begin(), contexts.end()), contexts.end());
  }
  return intern(std::move(contexts));
}

// `sorted` must be strictly rising; otherwise one set could be kept under two numbers.
SetId Possibilities::intern(std::vector<ContextId> sorted) {
  const auto found = setIds_.find(std::span<const ContextId>(sorted));
  if (found != setIds_.end()) return *found;
  const auto id = static_cast<SetId>(sets_.size());
  sets_.push_back(std::move(sorted));
  setIds_.insert(id);
  return id;
}

SetId Possibilities::join(SetId a, SetId b) {
  if (a == b || b == kNone) return a;
  if (a == kNone) return b;
  // Join is symmetric, so the pairs (7, 3) and (3, 7) share one remembered result.
  if (a > b) std::swap(a, b);
  const std::uint64_t key = static_cast<std::uint64_t>(a) << 32 | b;
  // This kNone is the index's mark for a key it lacks, not the empty set, which was dealt with
  // above.
  if (const std::uint32_t known = joins_.find(key); known != decltype(joins_)::kNone) return known;
  std::vector<ContextId> both;
  both.reserve(sets_[a].size() + sets_[b].size());
  std::set_union(sets_[a].begin(), sets_[a].end(), sets_[b].begin(), sets_[b].end(),
                 std::back_inserter(both));
  const SetId joined = intern(std::move(both));  // a union of sorted sets is sorted
  joins_.add(key, joined);
  return joined;
}

}  // namespace kaltor
