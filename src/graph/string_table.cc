/*
 * Gives each distinct string an id, counted up from 0, and finds it again by hash. The bytes lie
 * end to end in bytes_, while slots_ is an open-addressed table probed linearly. A probe stops at
 * an empty slot, so add must keep some free.
 */
#include "graph/string_table.h"

#include <cstring>
#include <functional>

namespace kaltor {

std::uint64_t StringTable::hashOf(std::string_view text) {
  return std::hash<std::string_view>{}(text);
}

std::uint64_t StringTable::packed(std::string_view text) {
  std::uint64_t word = 0;
  // The text must fit the eight bytes of the word; unused bytes stay zero.
  if (!text.empty()) std::memcpy(&word, text.data(), text.size());
  return word;
}

bool StringTable::holds(const Slot& slot, std::uint16_t tag, std::string_view text) const {
  if (slot.tag != tag) return false;
  // kLong marks a length too large for the slot, so the stored text itself is compared.
  if (slot.length == kLong) return this->text(slot.id) == text;
  if (slot.length != text.size()) return false;
  // Lengths are equal by now, so zero padding can't make `A` match `A` followed by a NUL.
  if (text.size() <= kShort) return slot.word == packed(text);
  return std::memcmp(bytes_.data() + slot.word, text.data(), text.size()) == 0;
}

StringTable::Id StringTable::find(std::string_view text) const {
  if (slots_.empty()) return kNone;
  const std::uint64_t hash = hashOf(text);
  const std::uint16_t tag = tagOf(hash);
  for (std::size_t at = hash & mask();; at = (at + 1) & mask()) {
    const Slot& slot = slots_[at];
    if (slot.id == kNone) return kNone;
    if (holds(slot, tag, text)) return slot.id;
  }
}

StringTable::Id StringTable::add(std::string_view text, std::uint64_t hash, bool* added) {
  if (added != nullptr) *added = false;
  // Grows before probing, since growing moves the slots. With 64 slots, 48 strings fit and the
  // 49th doubles the table.
  if ((size() + 1) * 4 > slots_.size() * 3) grow();
  const std::uint16_t tag = tagOf(hash);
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
  Slot& slot = slots_[at];
  slot.id = id;
  slot.tag = tag;
  slot.length = text.size() < kLong ? static_cast<std::uint16_t>(text.size()) : kLong;
  // A short text lives in the slot itself; a longer one leaves its offset in bytes_.
  slot.word = text.size() <= kShort ? packed(text) : start;
  if (added != nullptr) *added = true;
  return id;
}

// The slot a string starts looking from is the low bits of its hash, kept in hashes_; the
// slots keep their tags as they move.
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
