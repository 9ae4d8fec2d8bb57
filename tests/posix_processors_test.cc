#include "platform/posix_processors.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <optional>
#include <string>

namespace kaltor {
namespace {

// What a cgroup's CPU quota pays for, in whole processors, rounded up; no quota is none.
TEST(Processors, QuotaOfACgroup) {
  const struct {
    const char* cpuMax;
    std::optional<unsigned> processors;
  } cases[] = {
      {"max 100000\n", std::nullopt},
      {"200000 100000\n", 2},
      {"150000 100000\n", 2},
      {"50000 100000\n", 1},
      {"1000 100000", 1},
      {"100000 0\n", std::nullopt},
      {"100000\n", std::nullopt},
      {"", std::nullopt},
      {"-1 100000\n", std::nullopt},
      {"99999999999999999999 1\n", std::nullopt},
      {"18446744073709551615 1\n", 4294967295u},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(processorsOfQuota(row.cpuMax), row.processors) << row.cpuMax;
  }
}

TEST(Processors, TheUnifiedCgroupOfAProcess) {
  EXPECT_EQ(unifiedCgroupOf("0::/\n"), "/");
  EXPECT_EQ(unifiedCgroupOf("0::/user.slice/session-2.scope\n"), "/user.slice/session-2.scope");
  EXPECT_EQ(unifiedCgroupOf("12:cpu,cpuacct:/docker/ab\n0::/docker/ab"), "/docker/ab");
  EXPECT_EQ(unifiedCgroupOf("12:cpu,cpuacct:/docker/ab\n1:name=systemd:/\n"), std::nullopt);
  EXPECT_EQ(unifiedCgroupOf(""), std::nullopt);
}

// However the machine is set up, some processor and none the affinity mask leaves out.
TEST(Processors, NeverMoreThanTheAffinityAllowsNorNone) {
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  const unsigned processors = processorsForThisProcess();
  EXPECT_GE(processors, 1u);
  EXPECT_LE(processors, static_cast<unsigned>(CPU_COUNT(&set)));
}

}  // namespace
}  // namespace kaltor
