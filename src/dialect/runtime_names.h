#pragma once

#include <span>
#include <string_view>

#include "dialect/dialect.h"

namespace kaltor {

// The functions each dialect's runtime defines: dBase III PLUS's; FoxPro 2.x's built-in
// functions (DOS and Windows); Clipper 5.x's standard library (CLIPPER.LIB, EXTEND.LIB, the
// 5.3 mouse, order and RDD functions), and in that dialect every name beginning `HB_`
// (Harbour's runtime) or `__` (the internal functions both runtimes' commands call).
//
// Which wins when the application defines a name its runtime defines too:
// - dBase and FoxPro: the runtime. `ERROR()` calls FoxPro's ERROR() even where the
//   application has a PROCEDURE ERROR (which `DO ERROR` still runs), so a runtime name
//   written `NAME(` is never looked up.
// - Clipper and Harbour: the application. The linker takes the application's own objects
//   before the libraries, so `MENU()` calls the application's FUNCTION MENU if a linked file
//   defines one: resolve first, and take a runtime name that resolves to nothing as the
//   runtime's (never looked for as NAME.PRG).
enum class RuntimePrecedence { kRuntimeFirst, kApplicationFirst };

RuntimePrecedence runtimePrecedence(Dialect dialect);

// Whether the runtime of `dialect` defines the function `upperName` (upper case, no `(`).
// Names are whole: no abbreviation is matched.
bool isRuntimeName(Dialect dialect, std::string_view upperName);

// Whether a function-style call of `upperName` is the runtime's whatever the application
// defines: a runtime name where the runtime comes first.
bool runtimeTakesCall(Dialect dialect, std::string_view upperName);

// The table of `dialect` itself, in byte order (the prefixes of Clipper's aside).
std::span<const std::string_view> runtimeNameTable(Dialect dialect);

// Whether `upperName` (upper case, with its extension: `INKEY.CH`) is a header the Clipper 5.x
// or Harbour compiler ships. An #include of one that the application's folders don't hold is
// the compiler's own, as a runtime function's call is: no reference, never a missing file.
bool isCompilerHeader(std::string_view upperName);

// Those headers, in byte order.
std::span<const std::string_view> compilerHeaderTable();

}  // namespace kaltor
