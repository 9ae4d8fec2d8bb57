/*
 * Takes the smaller of two figures found independently: the CPUs in the affinity mask and the CPU
 * quota of the cgroup. For the quota, unifiedCgroupOf picks the v2 path out of /proc/self/cgroup,
 * and the cpu.max text of that level and its parents goes through processorsOfQuota. A source that
 * can't be read gives an empty optional and drops out of the comparison instead of failing the
 * count.
 */
#include "platform/posix_processors.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <thread>

namespace kaltor {

namespace {

// The whole text must be one decimal number: "max", "", "12x" and a value over 64 bits all give
// nullopt.
std::optional<std::uint64_t> parseCount(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::string> readSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

// The CPUs of the affinity mask; a mask for more CPUs than the first guess is asked again.
std::optional<unsigned> processorsOfAffinity() {
  struct Free {
    void operator()(cpu_set_t* set) const { CPU_FREE(set); }
  };
  for (int cpus = 1024; cpus <= (1 << 20); cpus *= 2) {
    const std::unique_ptr<cpu_set_t, Free> set(CPU_ALLOC(cpus));
    if (!set) return std::nullopt;
    const std::size_t size = CPU_ALLOC_SIZE(cpus);
    CPU_ZERO_S(size, set.get());
    if (::sched_getaffinity(0, size, set.get()) == 0) {
      return static_cast<unsigned>(CPU_COUNT_S(size, set.get()));
    }
    // EINVAL is how the kernel refuses a mask smaller than its own, so only that error is worth a
    // try at double the size.
    if (errno != EINVAL) return std::nullopt;
  }
  return std::nullopt;
}

// The smallest quota on the way from this process's cgroup up to the root.
std::optional<unsigned> processorsOfCgroup() {
  const auto cgroups = readSmallFile("/proc/self/cgroup");
  if (!cgroups) return std::nullopt;
  std::optional<std::string> path = unifiedCgroupOf(*cgroups);
  if (!path) return std::nullopt;
  if (*path == "/") path->clear();
  std::optional<unsigned> least;
  while (true) {
    if (const auto cpuMax = readSmallFile("/sys/fs/cgroup" + *path + "/cpu.max")) {
      if (const auto quota = processorsOfQuota(*cpuMax); quota && (!least || *quota < *least)) {
        least = quota;
      }
    }
    if (path->empty()) break;
    // Cuts the last component: "/a/b" becomes "/a", then "", which stands for the root and ends
    // the loop after its turn. The path starts with a slash, so rfind finds one.
    path->resize(path->rfind('/'));
  }
  return least;
}

}  // namespace

std::optional<unsigned> processorsOfQuota(std::string_view cpuMax) {
  if (!cpuMax.empty() && cpuMax.back() == '\n') cpuMax.remove_suffix(1);
  const std::size_t blank = cpuMax.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  const auto quota = parseCount(cpuMax.substr(0, blank));
  const auto period = parseCount(cpuMax.substr(blank + 1));
  if (!quota || !period || *period == 0) return std::nullopt;
  // 150000 over 100000 is 1 with a remainder, so 2. Adding after the division can't overflow, as
  // rounding up the quota first could.
  const std::uint64_t processors = *quota / *period + (*quota % *period != 0 ? 1 : 0);
  return static_cast<unsigned>(
      std::clamp<std::uint64_t>(processors, 1, std::numeric_limits<unsigned>::max()));
}

std::optional<std::string> unifiedCgroupOf(std::string_view procSelfCgroup) {
  while (!procSelfCgroup.empty()) {
    const std::size_t end = std::min(procSelfCgroup.find('\n'), procSelfCgroup.size());
    const std::string_view line = procSelfCgroup.substr(0, end);
    if (line.starts_with("0::/")) return std::string(line.substr(3));
    procSelfCgroup.remove_prefix(std::min(end + 1, procSelfCgroup.size()));
  }
  return std::nullopt;
}

unsigned processorsForThisProcess() {
  // hardware_concurrency may return 0 when it doesn't know; the final max turns that into 1.
  unsigned processors = processorsOfAffinity().value_or(std::thread::hardware_concurrency());
  if (const auto quota = processorsOfCgroup()) processors = std::min(processors, *quota);
  return std::max(processors, 1u);
}

}  // namespace kaltor
