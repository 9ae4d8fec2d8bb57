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
  // A slot keeps enough of its string to tell it from another without reading the table of
  // starts: a string of up to eight bytes is in the slot itself, a longer one's start in
  // bytes_ is, so a lookup that finds a short name reads one slot and nothing else.
  struct Slot {
    Id id = kNone;
    std::uint16_t tag = 0;     // part of the hash, so most strings that differ aren't compared
    std::uint16_t length = 0;  // kLong for a string of that length or more
    std::uint64_t word = 0;    // the bytes of a short string (zeros after them), else its start
  };
  static constexpr std::size_t kShort = sizeof(std::uint64_t);
  static constexpr std::uint16_t kLong = std::numeric_limits<std::uint16_t>::max();

  static std::uint64_t packed(std::string_view text);
  static std::uint16_t tagOf(std::uint64_t hash) { return static_cast<std::uint16_t>(hash >> 48); }
  std::size_t mask() const { return slots_.size() - 1; }
  bool holds(const Slot& slot, std::uint16_t tag, std::string_view text) const;
  void grow();

  std::string bytes_;                   // every string, one after the other
  std::vector<std::size_t> starts_{0};  // where each begins, and where the last ends
  std::vector<std::uint32_t> hashes_;   // of each string, to place it again when growing
  std::vector<Slot> slots_;             // a power of two in size, at most three quarters used
};

}  // namespace kaltor
