#include "graph/possibilities.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace kaltor {

Possibilities::Possibilities() {
  sets_.emplace_back();  // kNone
  setIds_.emplace(std::vector<ContextId>{}, kNone);
}

ContextId Possibilities::context(Context context) {
  const auto found = contextIds_.find(context);
  if (found != contextIds_.end()) return found->second;
  const auto id = static_cast<ContextId>(contexts_.size());
  contextIds_.emplace(context, id);
  contexts_.push_back(std::move(context));
  return id;
}

SetId Possibilities::set(std::vector<ContextId> contexts) {
  std::sort(contexts.begin(), contexts.end());
  contexts.erase(std::unique(contexts.begin(), contexts.end()), contexts.end());
  const auto found = setIds_.find(contexts);
  if (found != setIds_.end()) return found->second;
  const auto id = static_cast<SetId>(sets_.size());
  setIds_.emplace(contexts, id);
  sets_.push_back(std::move(contexts));
  return id;
}

SetId Possibilities::join(SetId a, SetId b) {
  if (a == b || b == kNone) return a;
  if (a == kNone) return b;
  if (a > b) std::swap(a, b);
  const std::uint64_t key = static_cast<std::uint64_t>(a) << 32 | b;
  if (const std::uint32_t known = joins_.find(key); known != decltype(joins_)::kNone) return known;
  std::vector<ContextId> both;
  both.reserve(sets_[a].size() + sets_[b].size());
  std::set_union(sets_[a].begin(), sets_[a].end(), sets_[b].begin(), sets_[b].end(),
                 std::back_inserter(both));
  const SetId joined = set(std::move(both));
  joins_.add(key, joined);
  return joined;
}

}  // namespace kaltor
