/*
 * Checks the tables of names that belong to a dialect's runtime and of headers that come with the
 * compiler. Sample names are looked up first, then the tables themselves are walked to check their
 * order and spelling. The two belong together, since a misplaced entry can make the lookup miss
 * names that are in the table.
 */
#include "dialect/runtime_names.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace kaltor {
namespace {

// The answer depends on the dialect: MENU is a runtime name in FoxPro but not in Clipper, and
// ACHOICE the reverse.
TEST(RuntimeNames, EachDialectKnowsItsOwnRuntime) {
  struct Case {
    Dialect dialect;
    std::string_view name;
    bool runtime;
  };
  const std::vector<Case> cases = {
      {Dialect::kFoxPro, "ERROR", true},
      {Dialect::kFoxPro, "ALLTRIM", true},
      {Dialect::kFoxPro, "MENU", true},
      {Dialect::kFoxPro, "ACHOICE", false},
      {Dialect::kFoxPro, "SUBS", false},  // no abbreviation is matched
      {Dialect::kFoxPro, "VAL_LD", false},
      {Dialect::kFoxPro, "alltrim", false},  // the caller folds the case
      {Dialect::kClipper, "ACHOICE", true},
      {Dialect::kClipper, "DBEDIT", true},
      {Dialect::kClipper, "STRZERO", true},
      {Dialect::kClipper, "MENU", false},
      {Dialect::kClipper, "PRMBAR", false},
      {Dialect::kClipper, "HB_VALTOSTR", true},
      {Dialect::kClipper, "__KEYBOARD", true},
      {Dialect::kClipper, "HB", false},
      {Dialect::kClipper, "_VLDCODIGO", false},
      {Dialect::kDbase, "IIF", true},
      {Dialect::kDbase, "ALLTRIM", false},
      {Dialect::kDbase, "HB_VALTOSTR", false},
      {Dialect::kFoxPro, "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isRuntimeName(c.dialect, c.name), c.runtime)
        << dialectName(c.dialect) << " " << c.name;
  }
  // Precedence settles a name that both the application and the runtime have: Clipper takes the
  // application's function, FoxPro and dBase the runtime's.
  EXPECT_EQ(runtimePrecedence(Dialect::kClipper), RuntimePrecedence::kApplicationFirst);
  EXPECT_EQ(runtimePrecedence(Dialect::kFoxPro), RuntimePrecedence::kRuntimeFirst);
  EXPECT_EQ(runtimePrecedence(Dialect::kDbase), RuntimePrecedence::kRuntimeFirst);
}

// Clipper's and Harbour's own headers, with their extension, upper case as the caller folds.
TEST(RuntimeNames, CompilerHeaders) {
  for (const std::string_view name : {"INKEY.CH", "HBCLASS.CH", "COMMON.CH", "STD.CH"}) {
    EXPECT_TRUE(isCompilerHeader(name)) << name;
  }
  // Names must match whole, so a missing extension, lower case or a folder in front makes the
  // lookup fail.
  for (const std::string_view name : {"INKEY", "inkey.ch", "APP.CH", "LIB/INKEY.CH", ""}) {
    EXPECT_FALSE(isCompilerHeader(name)) << name;
  }
  const auto table = compilerHeaderTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_TRUE(table[i].ends_with(".CH")) << table[i];
    // The first entry has no neighbour before it. The strict comparison also rejects duplicates.
    if (i > 0) {
      EXPECT_LT(table[i - 1], table[i]);
    }
    EXPECT_TRUE(isCompilerHeader(table[i])) << table[i];
  }
}

// The lookup is a binary search: a table out of order or in lower case loses names.
TEST(RuntimeNames, TablesAreOrderedUpperCaseAndWhole) {
  for (const Dialect dialect : {Dialect::kDbase, Dialect::kFoxPro, Dialect::kClipper}) {
    const auto table = runtimeNameTable(dialect);
    // An empty table would let the loops below pass without checking anything, so it stops the
    // test here.
    ASSERT_FALSE(table.empty());
    for (std::size_t i = 0; i < table.size(); ++i) {
      for (const char c : table[i]) {
        EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') << table[i];
      }
      if (i > 0) {
        EXPECT_LT(table[i - 1], table[i]) << dialectName(dialect);
      }
      // Looking up the entries one after another also covers the first and last, where a binary
      // search with a wrong bound would fail.
      EXPECT_TRUE(isRuntimeName(dialect, table[i])) << table[i];
    }
  }
}

}  // namespace
}  // namespace kaltor
