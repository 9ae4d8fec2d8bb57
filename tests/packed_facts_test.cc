/*
 * Packs the facts of a source file and reads them back, then checks the growable array on its own.
 * The packed form keeps references of all units in one sequence, with each unit holding just a
 * count, so a reader has to walk units and references together in order. Names are asked of the
 * packed object, which is given the unit or reference record.
 */
#include "graph/packed_facts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "graph/growing_array.h"

namespace kaltor {
namespace {

// Fields not passed here keep their defaults, so a test sets only the flags its case is about.
Reference named(ReferenceKind kind, std::string name, std::uint32_t line) {
  Reference reference;
  reference.kind = kind;
  reference.name = std::move(name);
  reference.line = line;
  return reference;
}

// Every field of every unit and reference comes back as it went in, the names beside one
// another in one string not running into each other.
TEST(PackedFacts, GivesBackEveryUnitAndReference) {
  SourceFacts facts;
  facts.lines = 40;
  facts.bytes = 1234;
  facts.searchFolders = {"PROGS", "..\\lib"};
  Unit main;
  main.firstLine = 1;
  main.lastLine = 9;
  // Loop marks have empty names, so empty and non-empty names alternate and a misplaced boundary
  // between neighbours would show.
  main.references.push_back(named(ReferenceKind::kLoopStart, "", 2));
  Reference in = named(ReferenceKind::kCallIn, "Report", 3);
  in.inFile = "tools.prg";
  main.references.push_back(in);
  Reference set = named(ReferenceKind::kSetProcedure, "LIB", 4);
  set.additive = true;
  set.last = true;
  main.references.push_back(set);
  Reference handler = named(ReferenceKind::kHandler, "(cProc)", 5);
  handler.dynamic = true;
  handler.event = HandlerEvent::kSetKey;
  main.references.push_back(handler);
  main.references.push_back(named(ReferenceKind::kLoopEnd, "", 6));
  facts.units.push_back(main);
  Unit procedure;
  procedure.name = "Open";
  procedure.storage = Storage::kStatic;
  procedure.firstLine = 10;
  procedure.lastLine = 40;
  procedure.references.push_back(named(ReferenceKind::kCall, "X.PRG", 12));
  facts.units.push_back(procedure);

  PackedFacts packed;
  // Were this first unit kept, the count checked below would be 3 instead of 2, and OLD would show
  // among the search folders.
  packed.pack(SourceFacts{{Unit{}}, 1, 1, {"OLD"}, {}});  // what it held before goes
  facts.userCommands.push_back(UserCommand{{"LOG"}, true, false, false, {"WriteLog"}});
  packed.pack(facts);
  EXPECT_EQ(packed.userCommands(), facts.userCommands);
  EXPECT_EQ(packed.lines(), 40u);
  EXPECT_EQ(packed.searchFolders(), facts.searchFolders);
  EXPECT_EQ(packed.bytes(), 1234u);
  ASSERT_EQ(packed.units().size(), 2u);
  ASSERT_EQ(packed.references().size(), 6u);
  // Runs on across units without a reset: the main body takes references 0 to 4 and the procedure
  // takes 5.
  std::size_t next = 0;
  for (std::size_t u = 0; u < facts.units.size(); ++u) {
    const Unit& unit = facts.units[u];
    const PackedFacts::PackedUnit& got = packed.units()[u];
    EXPECT_EQ(packed.name(got), unit.name);
    EXPECT_EQ(got.storage, unit.storage);
    EXPECT_EQ(got.firstLine, unit.firstLine);
    EXPECT_EQ(got.lastLine, unit.lastLine);
    // Has to stop the test on a mismatch, since a wrong count means that next no longer points at
    // this unit's references.
    ASSERT_EQ(got.references, unit.references.size());
    for (const Reference& reference : unit.references) {
      const PackedFacts::PackedReference& r = packed.references()[next++];
      EXPECT_EQ(r.kind, reference.kind) << reference.line;
      EXPECT_EQ(packed.name(r), reference.name) << reference.line;
      EXPECT_EQ(packed.inFile(r), reference.inFile) << reference.line;
      EXPECT_EQ(r.dynamic, reference.dynamic) << reference.line;
      EXPECT_EQ(r.additive, reference.additive) << reference.line;
      EXPECT_EQ(r.last, reference.last) << reference.line;
      EXPECT_EQ(r.event, reference.event) << reference.line;
      EXPECT_EQ(r.line, reference.line);
    }
  }
}

// A file with no unit (nothing read) is one empty main body, as a file read empty is.
TEST(PackedFacts, NoUnitIsAnEmptyMainBody) {
  const PackedFacts packed{SourceFacts{}};
  // Stops here if the list is empty, because the lines below index its first unit.
  ASSERT_EQ(packed.units().size(), 1u);
  EXPECT_EQ(packed.name(packed.units()[0]), "");
  EXPECT_EQ(packed.units()[0].references, 0u);
  EXPECT_TRUE(packed.references().empty());
}

// Grown many times over, and moved, it keeps every record in order.
TEST(GrowingArray, KeepsEveryRecordAsItGrowsAndMoves) {
  GrowingArray<std::uint64_t> array;
  EXPECT_TRUE(array.empty());
  // Multiplying by 3 makes each value differ from its index and from its neighbours, so a lost,
  // repeated or shifted record is noticed.
  for (std::uint64_t i = 0; i < 100000; ++i) array.push_back(i * 3);
  GrowingArray<std::uint64_t> moved = std::move(array);
  EXPECT_TRUE(array.empty());  // NOLINT(bugprone-use-after-move): left empty
  ASSERT_EQ(moved.size(), 100000u);
  // An assertion that ends the test at the first wrong record, rather than reporting up to 100000
  // of them.
  for (std::uint64_t i = 0; i < 100000; ++i) ASSERT_EQ(moved[i], i * 3) << i;
  EXPECT_EQ(moved.span().back(), 99999u * 3);
  // Assigning an empty array over a full one must drop the records held before.
  moved = GrowingArray<std::uint64_t>();
  EXPECT_EQ(moved.size(), 0u);
}

}  // namespace
}  // namespace kaltor
