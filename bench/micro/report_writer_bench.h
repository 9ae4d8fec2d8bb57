#pragma once

#include <cstddef>

#include "output/report_writer.h"

namespace kaltor::bench {

// Writes one stretch of a tree as the handlers write it; gives the number of items.
std::size_t writeTree(ReportWriter& writer);

}  // namespace kaltor::bench
