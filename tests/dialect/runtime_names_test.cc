#include "dialect/runtime_names.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace kaltor {
namespace {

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
  EXPECT_EQ(runtimePrecedence(Dialect::kClipper), RuntimePrecedence::kApplicationFirst);
  EXPECT_EQ(runtimePrecedence(Dialect::kFoxPro), RuntimePrecedence::kRuntimeFirst);
  EXPECT_EQ(runtimePrecedence(Dialect::kDbase), RuntimePrecedence::kRuntimeFirst);
}

// The lookup is a binary search: a table out of order or in lower case loses names.
TEST(RuntimeNames, TablesAreOrderedUpperCaseAndWhole) {
  for (const Dialect dialect : {Dialect::kDbase, Dialect::kFoxPro, Dialect::kClipper}) {
    const auto table = runtimeNameTable(dialect);
    ASSERT_FALSE(table.empty());
    for (std::size_t i = 0; i < table.size(); ++i) {
      for (const char c : table[i]) {
        EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') << table[i];
      }
      if (i > 0) {
        EXPECT_LT(table[i - 1], table[i]) << dialectName(dialect);
      }
      EXPECT_TRUE(isRuntimeName(dialect, table[i])) << table[i];
    }
  }
}

}  // namespace
}  // namespace kaltor
