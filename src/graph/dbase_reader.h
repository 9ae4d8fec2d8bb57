#pragma once

#include <span>

#include "graph/source_facts.h"
#include "platform/file_system.h"

namespace kaltor {

// Stand-in until the dBase reader lands: the same interface.
FsError readDbaseSource(SourceFile& file, std::span<char> buffer, SourceFacts* facts);

}  // namespace kaltor
