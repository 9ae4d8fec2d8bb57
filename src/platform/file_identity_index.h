#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace kaltor {

// Files known by their identity (device, inode), each mapped to a number, in one array
// (open addressing, linear probing): a lookup allocates nothing, and however many files it
// holds it is one block. Identities are never removed.
class FileIdentityIndex {
 public:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

  // The number of the file (device, inode), which gets `value` (not kNone) when it has none.
  std::uint32_t add(dev_t device, ino_t inode, std::uint32_t value) {
    if ((used_ + 1) * 4 > slots_.size() * 3) grow();
    for (std::size_t at = slotOf(device, inode);; at = (at + 1) & mask()) {
      Slot& slot = slots_[at];
      if (slot.value == kNone) {
        slot = Slot{device, inode, value};
        ++used_;
        return value;
      }
      if (slot.device == device && slot.inode == inode) return slot.value;
    }
  }

 private:
  struct Slot {
    dev_t device = 0;
    ino_t inode = 0;
    std::uint32_t value = kNone;
  };

  std::size_t mask() const { return slots_.size() - 1; }
  std::size_t slotOf(dev_t device, ino_t inode) const {
    std::uint64_t h = static_cast<std::uint64_t>(inode) ^
                      static_cast<std::uint64_t>(device) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<std::size_t>(h) & mask();
  }

  void grow() {
    std::vector<Slot> old(slots_.empty() ? 64 : slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.value == kNone) continue;
      std::size_t at = slotOf(slot.device, slot.inode);
      while (slots_[at].value != kNone) at = (at + 1) & mask();
      slots_[at] = slot;
    }
  }

  std::vector<Slot> slots_;  // a power of two in size, at most three quarters used
  std::size_t used_ = 0;
};

}  // namespace kaltor
