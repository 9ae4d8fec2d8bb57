#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>

#include "graph/application_files.h"

namespace kaltor {

// The unit found by a name in upper case, where a Clipper call finds one; none elsewhere.
using UnitLookup = std::function<std::optional<std::pair<ApplicationFiles::FileIndex, std::size_t>>(
    ApplicationFiles::NameId)>;

// What a message `CLS:X` (upper case) sent to Self or Super runs where the application has no
// unit `CLS:X`: the nearest ancestor's `X`, the class's parents first in the order its
// declaration names them, each one's own ancestors before the next parent (depth first). A
// class's parents are the `parent` references of the unit of its class function, which `find`
// finds by the class's name. None where no ancestor the application declares has one; a class
// met again is not looked at twice.
std::optional<std::pair<ApplicationFiles::FileIndex, std::size_t>> inheritedMethod(
    const ApplicationFiles& files, ApplicationFiles::NameId sent, const UnitLookup& find);

}  // namespace kaltor
