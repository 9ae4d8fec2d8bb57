#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kaltor {

// The processors this process may run on: those its affinity mask allows, and no more than
// the CPU quota of its control group pays for (cgroup v2 `cpu.max`, at its own level or any
// above it). At least 1.
unsigned processorsForThisProcess();

// The processors a `cpu.max` line pays for ("150000 100000" is 2, rounded up); none for
// "max" or a line it can't read.
std::optional<unsigned> processorsOfQuota(std::string_view cpuMax);

// The cgroup v2 path ("0::/path") in the text of /proc/self/cgroup; none when there is none.
std::optional<std::string> unifiedCgroupOf(std::string_view procSelfCgroup);

}  // namespace kaltor
