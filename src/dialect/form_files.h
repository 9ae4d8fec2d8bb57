#pragma once

#include <span>
#include <string_view>

#include "dialect/dialect.h"

namespace kaltor {

// The forms a statement names by a name without extension.
enum class FormKind {
  kReport,  // REPORT FORM x
  kLabel,   // LABEL FORM x
  kFormat,  // SET FORMAT TO x (in Clipper, only when no procedure x is found)
};

// The extensions the runtime tries for a form's file, in order, the first found taken:
// FoxPro looks for its own table first (REPORT FORM x: x.FRX, then x.FRM; LABEL FORM x: x.LBX,
// then x.LBL); dBase and Clipper read .FRM and .LBL only; a format is .FMT in every dialect.
std::span<const std::string_view> formExtensions(Dialect dialect, FormKind kind);

}  // namespace kaltor
