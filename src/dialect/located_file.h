#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kaltor {

// The file FoxPro's LOCFILE("name", "extensions", "caption") looks for, where a statement is
// given it as a file's name: the menu generator writes every pad's and bar's procedure as
// `DO _x IN LOCFILE("MENUS\MAIN", "MPX;MPR|FXP;PRG", "Where is MAIN?")`. It is the literal name,
// with the first extension of the list that is source code (.PRG, .MPR, .SPR, .QPR; the
// compiled .MPX, .FXP ... can't be read) where the name has none. None for any other text, and
// for a name that is no literal.
std::optional<std::string> locatedFile(std::string_view expression);

}  // namespace kaltor
