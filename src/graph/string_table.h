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
  Id add(std::string_view text, bool* added = nullptr);
  // The id of `text`; kNone when it is not in the table.
  Id find(std::string_view text) const;
  std::string_view text(Id id) const {
    return std::string_view(bytes_).substr(starts_[id], starts_[id + 1] - starts_[id]);
  }
  std::size_t size() const { return starts_.size() - 1; }

 private:
  struct Slot {
    Id id = kNone;
    std::uint32_t hash = 0;  // part of the hash, so most strings that differ aren't compared
  };

  static std::uint64_t hashOf(std::string_view text);
  std::size_t mask() const { return slots_.size() - 1; }
  void grow();

  std::string bytes_;                   // every string, one after the other
  std::vector<std::size_t> starts_{0};  // where each begins, and where the last ends
  std::vector<std::uint32_t> hashes_;   // of each string, to place it again when growing
  std::vector<Slot> slots_;             // a power of two in size, at most three quarters used
};

}  // namespace kaltor
