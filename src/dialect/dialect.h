#pragma once

#include <optional>
#include <string_view>

namespace kaltor {

// The xBase language an application is written in; each reads its source by its own rules.
// kDbase is dBase III's reading; kClipper stands for Clipper 5.x and Harbour alike.
enum class Dialect { kDbase, kFoxPro, kClipper };

// The dialect's name on the command line and in every output: `dbase`, `foxpro`, `clipper`.
std::string_view dialectName(Dialect dialect);

// The dialect a name gives (any letter case), or none for any other word (`auto` included).
std::optional<Dialect> dialectNamed(std::string_view name);

}  // namespace kaltor
