#pragma once

#include <string_view>

#include "dialect/dialect.h"
#include "graph/source_facts.h"

namespace kaltor {

// Whether a reference of `facts` is a call, handler, function-style call or SET PROCEDURE whose
// dynamic name is one whole variable (`DO &v`, `DO (v)`, `&v()`): one its unit may tell the
// names of.
bool mayKnowMacroNames(const SourceFacts& facts);

// `bytes` are those `facts` were read from (a whole file or snippet). Where a unit gives the
// variable of such a reference string literals alone (dialect/macro_values.h), adds after the
// reference one per literal: the same kind, event and line, the literal as its name,
// `fromMacro` set. A literal that is empty or holds a `&` makes no name, and so does one the
// runtime takes for a function-style call. A SET PROCEDURE sets one file: it is named only by a
// variable of one literal. Only the units with such a reference are read again.
void addMacroNames(std::string_view bytes, Dialect dialect, SourceFacts* facts);

}  // namespace kaltor
