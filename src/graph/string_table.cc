#include "graph/string_table.h"

#include <functional>

namespace kaltor {

std::uint64_t StringTable::hashOf(std::string_view text) {
  return std::hash<std::string_view>{}(text);
}

bool StringTable::holds(const Slot& slot, std::uint32_t tag, std::string_view text) const {
  if (slot.hash != tag) return false;
  if (slot.start == kFar) return this->text(slot.id) == text;
  return slot.length == text.size() &&
         std::string_view(bytes_.data() + slot.start, slot.length) == text;
}

StringTable::Id StringTable::find(std::string_view text) const {
  if (slots_.empty()) return kNone;
  const std::uint64_t hash = hashOf(text);
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  for (std::size_t at = hash & mask();; at = (at + 1) & mask()) {
    const Slot& slot = slots_[at];
    if (slot.id == kNone) return kNone;
    if (holds(slot, tag, text)) return slot.id;
  }
}

StringTable::Id StringTable::add(std::string_view text, std::uint64_t hash, bool* added) {
  if (added != nullptr) *added = false;
  if ((size() + 1) * 4 > slots_.size() * 3) grow();
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  std::size_t at = hash & mask();
  for (;; at = (at + 1) & mask()) {
    const Slot& slot = slots_[at];
    if (slot.id == kNone) break;
    if (holds(slot, tag, text)) return slot.id;
  }
  const auto id = static_cast<Id>(size());
  const std::size_t start = bytes_.size();
  bytes_.append(text);
  starts_.push_back(bytes_.size());
  hashes_.push_back(static_cast<std::uint32_t>(hash));
  const bool near = bytes_.size() <= kFar - 1;
  slots_[at] = Slot{id, tag, near ? static_cast<std::uint32_t>(start) : kFar,
                    near ? static_cast<std::uint32_t>(text.size()) : 0};
  if (added != nullptr) *added = true;
  return id;
}

// The slot a string starts looking from is the low bits of its hash, kept in hashes_; the
// tag is the high half, which the probe compares. Both come back from the two parts kept.
void StringTable::grow() {
  std::vector<Slot> old(slots_.empty() ? 64 : slots_.size() * 2);
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.id == kNone) continue;
    std::size_t at = hashes_[slot.id] & mask();
    while (slots_[at].id != kNone) at = (at + 1) & mask();
    slots_[at] = slot;
  }
}

}  // namespace kaltor
