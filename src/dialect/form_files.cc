/*
 * Picks the extensions of a form's files by dialect and kind, as views of constant arrays that
 * last as long as the program, so the caller owns nothing.
 */
#include "dialect/form_files.h"

namespace kaltor {

namespace {

constexpr std::string_view kFoxProReport[] = {".FRX", ".FRM"};
constexpr std::string_view kFoxProLabel[] = {".LBX", ".LBL"};
constexpr std::string_view kReport[] = {".FRM"};
constexpr std::string_view kLabel[] = {".LBL"};
constexpr std::string_view kFormat[] = {".FMT"};

}  // namespace

std::span<const std::string_view> formExtensions(Dialect dialect, FormKind kind) {
  const bool foxpro = dialect == Dialect::kFoxPro;
  switch (kind) {
    case FormKind::kReport:
      // The arrays differ in length, so the cast gives both arms one type.
      return foxpro ? std::span<const std::string_view>(kFoxProReport) : kReport;
    case FormKind::kLabel:
      return foxpro ? std::span<const std::string_view>(kFoxProLabel) : kLabel;
    case FormKind::kFormat:
      return kFormat;
  }
  return kFormat;
}

}  // namespace kaltor
