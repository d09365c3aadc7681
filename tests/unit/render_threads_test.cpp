// The renderer's thread count, from the CPUs the process may run on.
#include <sched.h>

#include <gtest/gtest.h>

#include <thread>

#include "platform/render/render_threads.h"

namespace lk {
namespace {

TEST(RenderThreads, NoMoreThanTheAffinityAndTheQuotaAllow) {
    struct Case {
        int affinity;
        std::vector<std::string> cpuMax;
        int threads;
    };
    const std::vector<std::string> none;
    const Case cases[] = {
        {1, {"max 100000"}, 1},     {1, {"150000 100000"}, 1}, {1, {"50000 100000"}, 1}, {1, none, 1},
        {2, {"max 100000"}, 2},     {2, {"150000 100000"}, 2}, {2, {"50000 100000"}, 1}, {2, none, 2},
        {15, {"max 100000"}, 8},    {15, {"150000 100000"}, 2}, {15, {"50000 100000"}, 1}, {15, none, 8},
        // A group above with a smaller quota bounds it too; a line that does
        // not read is no quota.
        {15, {"max 100000", "300000 100000"}, 3},
        {15, {"400000 100000", "250000 100000"}, 3},
        {15, {"", "max", "x 100000", "100000 0", "-5 100000"}, 8},
    };
    for (const Case& c : cases) {
        CpuAllowance a;
        a.affinity = c.affinity;
        a.hardware = 64;
        a.cpuMax = c.cpuMax;
        std::string lines;
        for (const std::string& l : c.cpuMax) lines += "[" + l + "]";
        EXPECT_EQ(renderThreadCount(a), c.threads) << "affinity " << c.affinity << ", cpu.max " << lines;
    }
}

TEST(RenderThreads, TheVariableOverridesAndAnUnknownAffinityFallsBackToTheMachine) {
    CpuAllowance a;
    a.affinity = 1;
    a.cpuMax = {"50000 100000"};
    a.override = "3";
    EXPECT_EQ(renderThreadCount(a), 3);
    a.override = "0";
    EXPECT_EQ(renderThreadCount(a), 1);
    a.override = "100";
    EXPECT_EQ(renderThreadCount(a), 64);
    a.override = "";
    EXPECT_EQ(renderThreadCount(a), 1);
    CpuAllowance unknown;
    unknown.hardware = 4;
    EXPECT_EQ(renderThreadCount(unknown), 4);
    unknown.hardware = 0;
    EXPECT_EQ(renderThreadCount(unknown), 1);
}

// The allowance is read from the calling thread's own mask: pinned to one
// CPU, that is what it sees, however many the machine has.
TEST(RenderThreads, TheProcessAllowanceReadsTheAffinityMask) {
    int seen = -1;
    std::thread t([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        cpu_set_t mine;
        if (sched_getaffinity(0, sizeof mine, &mine) != 0) return;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &mine)) {
                CPU_SET(cpu, &one);
                break;
            }
        if (sched_setaffinity(0, sizeof one, &one) != 0) return;
        seen = processCpuAllowance().affinity;
    });
    t.join();
    EXPECT_EQ(seen, 1);
}

}  // namespace
}  // namespace lk
