// How many threads draw a whole frame: no more than the CPUs the process may
// run on. On a machine or in a container that gives it fewer CPUs than it
// has, more threads only take turns on the same cores and cost more than
// they save (a new screen pinned to one core: 22.9 ms on the machine's count
// of threads, 16.2 ms on one).
#pragma once

#include <string>
#include <vector>

namespace lk {

// The most threads a frame is drawn on, whatever the CPUs.
inline constexpr int kMaxRenderThreads = 8;

struct CpuAllowance {
    // LATCHKEY_RENDER_THREADS; null or empty when not set.
    const char* override = nullptr;
    // CPUs in the process's affinity mask (sched_getaffinity); 0 when unknown.
    int affinity = 0;
    // The machine's count, used when the affinity is unknown.
    int hardware = 1;
    // The cgroup v2 cpu.max lines of the process's group and each group
    // above it ("max 100000", or "150000 100000": a quota of 1.5 CPUs);
    // none when there is no such file.
    std::vector<std::string> cpuMax;
};

// The count: the override when set (1 to 64, whatever the CPUs); else the
// affinity's CPUs, fewer when a quota allows less (rounded up, at least 1),
// at most kMaxRenderThreads.
int renderThreadCount(const CpuAllowance& cpus);

// The process's own allowance: the environment, sched_getaffinity and the
// cpu.max files of its cgroup (from /proc/self/cgroup) and those above it.
CpuAllowance processCpuAllowance();

}  // namespace lk
