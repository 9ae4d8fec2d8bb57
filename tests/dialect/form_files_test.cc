/*
 * Checks which file extensions are tried, and in what order, for a report, label or format, by
 * dialect.
 */
#include "dialect/form_files.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kaltor {
namespace {

TEST(FormFiles, ExtensionsTriedInOrder) {
  struct Case {
    Dialect dialect;
    FormKind kind;
    std::string_view extensions;
  };
  const std::vector<Case> cases = {
      {Dialect::kFoxPro, FormKind::kReport, ".FRX .FRM"},
      {Dialect::kFoxPro, FormKind::kLabel, ".LBX .LBL"},
      {Dialect::kFoxPro, FormKind::kFormat, ".FMT"},
      {Dialect::kDbase, FormKind::kReport, ".FRM"},
      {Dialect::kDbase, FormKind::kLabel, ".LBL"},
      {Dialect::kClipper, FormKind::kReport, ".FRM"},
      {Dialect::kClipper, FormKind::kLabel, ".LBL"},
      {Dialect::kClipper, FormKind::kFormat, ".FMT"},
  };
  for (const Case& c : cases) {
    std::string text;
    // Joining keeps the order, which matters: FoxPro tries `.FRX` before `.FRM`, while dBase and
    // Clipper have only `.FRM`.
    for (const std::string_view extension : formExtensions(c.dialect, c.kind)) {
      text += (text.empty() ? "" : " ") + std::string(extension);
    }
    // The kind is printed as its number, right after the dialect's name, to tell the rows apart.
    EXPECT_EQ(text, c.extensions) << dialectName(c.dialect) << static_cast<int>(c.kind);
  }
}

}  // namespace
}  // namespace kaltor
