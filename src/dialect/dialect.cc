/*
 * Turns a dialect into its lower-case name and back. The way back compares against dialectName()
 * itself, so each spelling is written once and the two directions agree.
 */
#include "dialect/dialect.h"

#include "dialect/lexical.h"

namespace kaltor {

std::string_view dialectName(Dialect dialect) {
  switch (dialect) {
    case Dialect::kDbase:
      return "dbase";
    case Dialect::kFoxPro:
      return "foxpro";
    case Dialect::kClipper:
      return "clipper";
  }
  return "dbase";
}

std::optional<Dialect> dialectNamed(std::string_view name) {
  for (const Dialect dialect : {Dialect::kDbase, Dialect::kFoxPro, Dialect::kClipper}) {
    if (equalsFolded(name, dialectName(dialect))) return dialect;
  }
  return std::nullopt;
}

}  // namespace kaltor
