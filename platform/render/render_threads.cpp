/*
 * Settles how many threads rendering may use. processCpuAllowance gathers the raw limits from the
 * environment, the scheduler's affinity mask and the cgroup files. renderThreadCount then reduces
 * them to one number from its argument alone, the tightest limit winning unless an override is
 * set.
 */
#include "platform/render/render_threads.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace lk {

namespace {

// The CPUs a cpu.max line allows: quota over period, rounded up; none for
// "max" or a line that does not read.
std::optional<int> quotaCpus(const std::string& line) {
    std::istringstream in(line);
    std::string quota;
    long long period = 0;
    if (!(in >> quota >> period) || quota == "max" || period <= 0) return std::nullopt;
    char* end = nullptr;
    const long long q = std::strtoll(quota.c_str(), &end, 10);
    if (end == quota.c_str() || *end || q <= 0) return std::nullopt;
    // Adding period - 1 rounds up: 150000 over 100000 gives 2. The clamp comes before the cast so
    // a huge quota cannot overflow int.
    return int(std::clamp<long long>((q + period - 1) / period, 1, 1 << 20));
}

}  // namespace

int renderThreadCount(const CpuAllowance& cpus) {
    // An override bypasses the quotas and kMaxRenderThreads; text that is not a number reads as 0
    // and so gives 1.
    if (cpus.override && *cpus.override) return std::clamp(std::atoi(cpus.override), 1, 64);
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    int n = cpus.affinity > 0 ? cpus.affinity : std::max(cpus.hardware, 1);
    for (const std::string& line : cpus.cpuMax)
        if (const std::optional<int> q = quotaCpus(line)) n = std::min(n, *q);
    return std::clamp(n, 1, kMaxRenderThreads);
}

CpuAllowance processCpuAllowance() {
    CpuAllowance a;
    a.override = std::getenv("LATCHKEY_RENDER_THREADS");
    a.hardware = int(std::thread::hardware_concurrency());
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) a.affinity = CPU_COUNT(&set);
    // "0::/a/b": the unified hierarchy's group; its quota and every one
    // above it bound the process.
    std::ifstream groups("/proc/self/cgroup");
    for (std::string line; std::getline(groups, line);) {
        if (line.rfind("0::", 0) != 0) continue;
        std::string path = line.substr(3);
        for (;;) {
            std::ifstream max("/sys/fs/cgroup" + (path == "/" ? std::string() : path) + "/cpu.max");
            std::string text;
            if (std::getline(max, text)) a.cpuMax.push_back(text);
            if (path.empty() || path == "/") break;
            const size_t slash = path.rfind('/');
            // "/a/b" goes to "/a", then "/", which is read too before the loop ends.
            path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
        }
        break;
    }
    return a;
}

}  // namespace lk
