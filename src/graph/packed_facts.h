#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graph/source_facts.h"

namespace kaltor {

// What one file says (SourceFacts), packed while it waits to be taken: every name in one
// string, each unit and reference a small record of offsets into it. A SourceFacts holds two
// strings a reference, most of them empty (structure statements name nothing); packed, a
// file read ahead holds about a fifth of the memory.
class PackedFacts {
 public:
  struct PackedUnit {
    std::uint32_t nameAt = 0;
    std::uint32_t nameSize = 0;
    std::uint32_t firstLine = 1;
    std::uint32_t lastLine = 0;
    std::uint32_t references = 0;  // its references follow the previous unit's
    Storage storage = Storage::kGlobal;
  };
  struct PackedReference {
    std::uint32_t line = 0;
    std::uint32_t nameAt = 0;  // the name, then the IN file, in text
    std::uint32_t nameSize = 0;
    std::uint32_t inFileSize = 0;
    ReferenceKind kind = ReferenceKind::kCall;
    HandlerEvent event = HandlerEvent::kNone;
    bool dynamic : 1 = false;
    bool additive : 1 = false;
    bool last : 1 = false;
    bool systemInclude : 1 = false;
    bool fromMacro : 1 = false;
    bool requested : 1 = false;
    bool send : 1 = false;
    bool parent : 1 = false;
  };

  PackedFacts() = default;
  explicit PackedFacts(const SourceFacts& facts) { pack(facts); }

  // Replaces what it holds with `facts`, keeping its capacity. `facts` with no unit packs as
  // one empty main body.
  void pack(const SourceFacts& facts);

  const std::vector<PackedUnit>& units() const { return units_; }
  // Every reference of every unit, in order.
  const std::vector<PackedReference>& references() const { return references_; }
  std::string_view name(const PackedUnit& unit) const { return text(unit.nameAt, unit.nameSize); }
  std::string_view name(const PackedReference& reference) const {
    return text(reference.nameAt, reference.nameSize);
  }
  std::string_view inFile(const PackedReference& reference) const {
    return text(reference.nameAt + reference.nameSize, reference.inFileSize);
  }
  std::uint32_t lines() const { return lines_; }
  std::uint64_t bytes() const { return bytes_; }
  const std::vector<std::string>& searchFolders() const { return searchFolders_; }
  const std::vector<UserCommand>& userCommands() const { return userCommands_; }

 private:
  std::string_view text(std::uint32_t at, std::uint32_t size) const {
    return std::string_view(text_).substr(at, size);
  }
  std::uint32_t append(std::string_view text);

  std::vector<PackedUnit> units_;
  std::vector<PackedReference> references_;
  std::string text_;
  std::uint32_t lines_ = 0;
  std::uint64_t bytes_ = 0;
  std::vector<std::string> searchFolders_;  // see SourceFacts::searchFolders
  std::vector<UserCommand> userCommands_;   // see SourceFacts::userCommands
};

}  // namespace kaltor
