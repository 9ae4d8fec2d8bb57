/*
 * Flattens a file's facts into one text and two arrays of small records, in the order of the units
 * and of the references within each. A first pass adds up the sizes so that the buffers are
 * reserved once; a second appends the names and records where they went.
 */
#include "graph/packed_facts.h"

#include <stdexcept>

namespace kaltor {

// Comparing with the room left avoids a sum that could itself overflow, and as the text never
// grows past UINT32_MAX the subtraction can't go below zero.
std::uint32_t PackedFacts::append(std::string_view text) {
  // Offsets are 32 bits: a file's names never come near 4 GiB, but a wrap must not go unseen.
  if (text.size() > UINT32_MAX - text_.size()) throw std::length_error("packed facts");
  const auto at = static_cast<std::uint32_t>(text_.size());
  text_.append(text);
  return at;
}

void PackedFacts::pack(const SourceFacts& facts) {
  units_.clear();
  references_.clear();
  text_.clear();
  lines_ = facts.lines;
  bytes_ = facts.bytes;
  searchFolders_ = facts.searchFolders;
  userCommands_ = facts.userCommands;
  std::size_t references = 0;
  std::size_t text = 0;
  for (const Unit& unit : facts.units) {
    references += unit.references.size();
    text += unit.name.size();
    for (const Reference& reference : unit.references) {
      text += reference.name.size() + reference.inFile.size();
    }
  }
  units_.reserve(facts.units.empty() ? 1 : facts.units.size());
  references_.reserve(references);
  text_.reserve(text);
  // The record's defaults serve here: no name, no references, and the empty line range 1 to 0.
  if (facts.units.empty()) units_.emplace_back();
  for (const Unit& unit : facts.units) {
    const std::uint32_t nameAt = append(unit.name);
    // Only the number of references is kept, so a reader adds up those of the units before: with
    // counts 3, 0 and 2 the units' references begin at 0, 3 and 3.
    units_.push_back(PackedUnit{nameAt, static_cast<std::uint32_t>(unit.name.size()),
                                unit.firstLine, unit.lastLine,
                                static_cast<std::uint32_t>(unit.references.size()), unit.storage});
    for (const Reference& reference : unit.references) {
      PackedReference packed;
      packed.line = reference.line;
      packed.nameAt = append(reference.name);
      // The offset is not stored: inFile() reads right behind the name, so nothing may be appended
      // between the two. A name of 5 bytes at 100 puts the IN file at 105.
      append(reference.inFile);
      packed.nameSize = static_cast<std::uint32_t>(reference.name.size());
      packed.inFileSize = static_cast<std::uint32_t>(reference.inFile.size());
      packed.kind = reference.kind;
      packed.event = reference.event;
      packed.dynamic = reference.dynamic;
      packed.additive = reference.additive;
      packed.last = reference.last;
      packed.systemInclude = reference.systemInclude;
      packed.fromMacro = reference.fromMacro;
      packed.requested = reference.requested;
      packed.send = reference.send;
      packed.parent = reference.parent;
      references_.push_back(packed);
    }
  }
}

}  // namespace kaltor
