#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kaltor {

// Byte strings interned as numbers: each distinct string is kept once, all of them in one
// block, and found again through an open-addressing table, so a lookup builds no string and
// a run holds few heap blocks however many names and paths it meets.
class StringTable {
 public:
  using Id = std::uint32_t;
  static constexpr Id kNone = std::numeric_limits<Id>::max();

  // The id of `text`, added when it is new; `added` tells which.
  Id add(std::string_view text, bool* added = nullptr) { return add(text, hashOf(text), added); }
  // The same, `hash` being hashOf(text).
  Id add(std::string_view text, std::uint64_t hash, bool* added = nullptr);
  static std::uint64_t hashOf(std::string_view text);
  // Asks the memory for the slot a string of `hash` is looked for in first, so that lookups
  // of several strings wait for memory together rather than one after the other.
  void prefetch(std::uint64_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & mask()]);
  }
  // The id of `text`; kNone when it is not in the table.
  Id find(std::string_view text) const;
  std::string_view text(Id id) const {
    return std::string_view(bytes_).substr(starts_[id], starts_[id + 1] - starts_[id]);
  }
  std::size_t size() const { return starts_.size() - 1; }

 private:
  // Where the string is in bytes_ is kept in its slot too, so that a lookup that finds it
  // reads the slot and the bytes, not starts_ as well. A string that starts or ends past the
  // first 4 GiB has kFar there and is found through starts_.
  struct Slot {
    Id id = kNone;
    std::uint32_t hash = 0;  // part of the hash, so most strings that differ aren't compared
    std::uint32_t start = 0;
    std::uint32_t length = 0;
  };
  static constexpr std::uint32_t kFar = std::numeric_limits<std::uint32_t>::max();

  std::size_t mask() const { return slots_.size() - 1; }
  bool holds(const Slot& slot, std::uint32_t tag, std::string_view text) const;
  void grow();

  std::string bytes_;                   // every string, one after the other
  std::vector<std::size_t> starts_{0};  // where each begins, and where the last ends
  std::vector<std::uint32_t> hashes_;   // of each string, to place it again when growing
  std::vector<Slot> slots_;             // a power of two in size, at most three quarters used
};

}  // namespace kaltor
