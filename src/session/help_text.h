#pragma once

#include <array>
#include <string_view>

namespace kaltor {

// Shown at start, each line followed by a line end; the last two are the empty lines above
// the first prompt. Its spelling ("a indenture", "preceeded") is kept on purpose: see
// doc/HACKING.md, "Kept on purpose".
inline constexpr std::array<std::string_view, 16> kHelpText = {
    "KALTOR version 3.0 (PC-DOS)",
    "",
    "dBase III utility program to generate a indenture tree of",
    "programs for an overall system.",
    "",
    "KALTOR will only scan for files on the specified drive unless",
    "the (DO) filenames are preceeded with a drive spec within the",
    "dBase source (.prg) file.",
    "",
    "Procedure files are supported.",
    "",
    "Types of files reported are :  .prg, .frm, .fmt",
    "",
    "A text file (KALTOR.TXT) is created to reflect the scan.",
    "",
    "",
};

}  // namespace kaltor
