#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace kaltor {

// Small fixed-size keys mapped to 32-bit numbers in one array (open addressing, linear
// probing): a lookup touches one or two cache lines and allocates nothing, and the table is a
// single block however many keys it holds. Keys are never removed.
template <typename Key, typename Hash>
class FlatIndex {
 public:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

  // The value of `key`; kNone when it has none.
  std::uint32_t find(const Key& key) const {
    if (slots_.empty()) return kNone;
    for (std::size_t at = slotOf(key);; at = (at + 1) & mask()) {
      const Slot& slot = slots_[at];
      if (slot.value == kNone) return kNone;
      if (slot.key == key) return slot.value;
    }
  }

  // The value of `key`, which gets `value` (not kNone) when it has none yet.
  std::uint32_t add(const Key& key, std::uint32_t value) {
    if ((used_ + 1) * 4 > slots_.size() * 3) grow();
    for (std::size_t at = slotOf(key);; at = (at + 1) & mask()) {
      Slot& slot = slots_[at];
      if (slot.value == kNone) {
        slot.key = key;
        slot.value = value;
        ++used_;
        return value;
      }
      if (slot.key == key) return slot.value;
    }
  }

  // Sets the key's value, whether it had one or not.
  void set(const Key& key, std::uint32_t value) {
    if ((used_ + 1) * 4 > slots_.size() * 3) grow();
    for (std::size_t at = slotOf(key);; at = (at + 1) & mask()) {
      Slot& slot = slots_[at];
      if (slot.value == kNone) {
        slot.key = key;
        slot.value = value;
        ++used_;
        return;
      }
      if (slot.key == key) {
        slot.value = value;
        return;
      }
    }
  }

  std::size_t size() const { return used_; }

 private:
  struct Slot {
    Key key{};
    std::uint32_t value = kNone;
  };

  std::size_t mask() const { return slots_.size() - 1; }
  std::size_t slotOf(const Key& key) const {
    // The high bits of a multiplicative mix spread keys that differ only in their low bits.
    const std::uint64_t mixed = static_cast<std::uint64_t>(Hash{}(key)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed >> 32 ^ mixed) & mask();
  }

  void grow() {
    std::vector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.value == kNone) continue;
      std::size_t at = slotOf(slot.key);
      while (slots_[at].value != kNone) at = (at + 1) & mask();
      slots_[at] = slot;
    }
  }

  std::vector<Slot> slots_;  // a power of two in size, at most three quarters used
  std::size_t used_ = 0;
};

// The hash of a key that is one integer.
struct IntegerHash {
  template <typename Integer>
  std::uint64_t operator()(Integer key) const {
    std::uint64_t h = static_cast<std::uint64_t>(key);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
  }
};

}  // namespace kaltor
