#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dialect/dialect.h"

namespace kaltor {

// The dialect an analysis run reads an application in, and what chose it.
struct DialectChoice {
  Dialect dialect = Dialect::kDbase;
  // What chose it, for `--summary`, JSON and the HTML header: the files, by kind in the order
  // below, one named or a count of more (`MAIN.PJX, MAIN.PJT, 12 .SCX`), then for Clipper the
  // first sign in START (`STATIC FUNCTION on line 3 of MAIN.PRG`), for FoxPro without its
  // files START's first sign (`WAIT WINDOW on line 8 of MAIN.PRG`); for dBase
  // `no FoxPro or Clipper file or statement`.
  std::string evidence;

  friend bool operator==(const DialectChoice&, const DialectChoice&) = default;
};

// Chooses the dialect from the names of the files in START's folder (as listed, any order;
// the extension compared in any case) and START's text, in this order:
// 1. FoxPro's files (.PJX, .PJT, .SCX, .SPR, .MNX, .MPR, .FRX, .FXP): foxpro;
// 2. Clipper's and Harbour's (.RMK, .LNK, .CLP, .HBP, .HBM, .CH), or in START a line (not a
//    `*` or NOTE comment) that begins `#include`, `STATIC FUNCTION` / `STATIC PROCEDURE`
//    (cut to four letters or more), LOCAL (not `local = ...`), a statement of Harbour's classes
//    that begins or ends a declaration (`CLASS Name`, `CREATE CLASS Name`, `ENDCLASS`; not
//    FoxPro's DEFINE CLASS), or a `//` outside a string literal and before an `&&` comment:
//    clipper;
// 3. FoxPro's statements in START that no dBase has (`=INKEY(0)`, `WAIT WINDOW`, `SCATTER`,
//    `PUSH KEY`, `DO name IN file`...; see foxproSign): foxpro, as an application kept as
//    programs alone, with no screen or project file beside them, is read;
// 4. else dbase.
// `startName` is how START is named in the evidence.
DialectChoice detectDialect(const std::vector<std::string>& folderNames, std::string_view startName,
                            std::string_view startText);

// `foxpro (MAIN.PJX, 12 .SCX)`: the choice as one text.
std::string describeChoice(const DialectChoice& choice);

}  // namespace kaltor
