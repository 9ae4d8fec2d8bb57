/*
 * Adds to each call made through a macro variable the names that the unit's own string literals
 * can give it. A check of the facts alone comes first, so a file without such a call is not read
 * twice. Otherwise the bytes are read again for their statements, which are paired with the units
 * by index, and each unit's references are rebuilt with the new ones in place.
 */
#include "graph/macro_targets.h"

#include <utility>
#include <vector>

#include "dialect/macro_values.h"
#include "dialect/runtime_names.h"
#include "graph/dbase_reader.h"
#include "graph/reference_name.h"

namespace kaltor {

namespace {

bool mayKnowNames(const Reference& reference) {
  const bool calls =
      reference.kind == ReferenceKind::kCall || reference.kind == ReferenceKind::kHandler ||
      reference.kind == ReferenceKind::kFunction || reference.kind == ReferenceKind::kSetProcedure;
  return calls && reference.dynamic && !macroVariableOf(reference.name).empty();
}

// A SET PROCEDURE sets one file: of several values the walk can't tell which (set one after
// the other, the last would replace the rest), so only a variable of one value names it.
bool valuesName(const Reference& reference, const MacroValues& values) {
  return values.knowledge == MacroValues::Knowledge::kAllLiteral &&
         (reference.kind != ReferenceKind::kSetProcedure || values.values.size() == 1);
}

bool unitMayKnowNames(const Unit& unit) {
  for (const Reference& reference : unit.references) {
    if (mayKnowNames(reference)) return true;
  }
  return false;
}

// The runtime's own names are ruled out for function-style calls alone: the same literal still
// makes a name for a DO.
bool makesName(Dialect dialect, const Reference& reference, std::string_view value) {
  if (value.empty() || value.find('&') != std::string_view::npos) return false;
  return reference.kind != ReferenceKind::kFunction ||
         !runtimeTakesCall(dialect, foldedName(value));
}

}  // namespace

bool mayKnowMacroNames(const SourceFacts& facts) {
  for (const Unit& unit : facts.units) {
    if (unitMayKnowNames(unit)) return true;
  }
  return false;
}

void addMacroNames(std::string_view bytes, Dialect dialect, SourceFacts* facts) {
  if (!mayKnowMacroNames(*facts)) return;
  std::vector<DbaseReader::UnitStatement> statements;
  DbaseReader reader(dialect);
  reader.collectStatements(&statements);
  reader.feed(bytes);
  const SourceFacts again = reader.finish();
  // Statements find their unit by its index, so with another count they would be searched for the
  // wrong unit; the facts then stay untouched.
  if (again.units.size() != facts->units.size()) return;  // not the bytes the facts came from

  std::vector<std::string_view> unitStatements;
  std::size_t next = 0;  // the first statement of the unit
  for (std::size_t u = 0; u < facts->units.size(); ++u) {
    // Relies on the statements coming in unit order: the unit's own are the run from `next` to
    // `end`, empty when it has none.
    std::size_t end = next;
    while (end < statements.size() && statements[end].unit == u) ++end;
    Unit& unit = facts->units[u];
    if (!unitMayKnowNames(unit)) {
      // A skipped unit's statements must be passed over too, or every later unit would start at a
      // statement not its own and get an empty run.
      next = end;
      continue;
    }
    unitStatements.clear();
    for (std::size_t s = next; s < end; ++s) unitStatements.emplace_back(statements[s].text);
    next = end;
    std::vector<Reference> references;
    references.reserve(unit.references.size());
    for (Reference& reference : unit.references) {
      const bool known = mayKnowNames(reference);
      const std::string_view variable = known ? macroVariableOf(reference.name) : "";
      const MacroValues values =
          known ? literalValuesOf(dialect, unitStatements, variable) : MacroValues{};
      // Copied before the move below empties it. A reference into `references` would not do
      // instead, as adding to that vector may move its elements.
      const Reference made = reference;
      references.push_back(std::move(reference));
      if (!valuesName(made, values)) continue;
      for (const std::string& value : values.values) {
        if (!makesName(dialect, made, value)) continue;
        // The dynamic reference stays in front: a `DO &v` whose variable holds "A" or "B" ends up
        // as three references, itself, A and B.
        Reference& added = references.emplace_back(made);
        added.name = value;
        added.dynamic = false;
        added.fromMacro = true;
      }
    }
    unit.references = std::move(references);
  }
}

}  // namespace kaltor
