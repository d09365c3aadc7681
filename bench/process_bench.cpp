// Whole-process figures, from a child process of the built binary: the
// start to the first frame on screen (SDL's dummy video driver) with its
// peak memory, and the three levels' walkthroughs in one headless run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "bench/game_screens.h"
#include "levels/level_catalog.h"

extern char** environ;

namespace {

struct Child {
    bool ok = false;
    std::string out;      // its standard output
    double wallS = 0;     // exec to exit
    double firstFrameS = 0;  // exec to "first frame" on its output
    double cpuS = 0;      // user + system
    double peakRssMb = 0;  // the child's own figure when it gives one, else its rusage
};

// Runs the latchkey binary with args and extra environment entries.
Child run(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    Child c;
    std::vector<std::string> argStore{LK_BINARY_DIR "/latchkey"};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore(env);
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeFd[2];
    if (pipe(pipeFd) != 0) return c;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipeFd[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, pipeFd[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(pipeFd[1]);
    if (rc != 0) {
        close(pipeFd[0]);
        return c;
    }
    // The wait spins, so that the benchmark's own CPU clock runs with the
    // child's wall clock and sizes the iteration count by it.
    fcntl(pipeFd[0], F_SETFL, O_NONBLOCK);
    char buf[4096];
    int status = 0;
    rusage ru{};
    for (;;) {
        for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) != 0;) {
            if (n < 0) break;
            c.out.append(buf, size_t(n));
            if (!c.firstFrameS && c.out.find("first frame") != std::string::npos)
                c.firstFrameS = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        if (wait4(pid, &status, WNOHANG, &ru) == pid) break;
    }
    for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;) c.out.append(buf, size_t(n));
    close(pipeFd[0]);
    c.wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    c.cpuS = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + 1e-6 * double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
    // A spawned child's rusage counts the parent's memory from before its
    // exec; the game says its own peak at its first frame.
    c.peakRssMb = double(ru.ru_maxrss) / 1024.0;
    if (const size_t at = c.out.find("peak memory "); at != std::string::npos)
        c.peakRssMb = std::atof(c.out.c_str() + at + 12) / 1024.0;
    c.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return c;
}

// Exec to the first frame presented, with the dummy video driver (the
// process then exits; the time counted ends at the frame).
void BM_FirstFrame(benchmark::State& state) {
    char dataDir[] = "/tmp/latchkey-bench-data-XXXXXX";
    if (!mkdtemp(dataDir)) {
        state.SkipWithError("cannot make a data folder");
        return;
    }
    double rss = 0;
    std::vector<double> wall;
    for (auto _ : state) {
        const Child c = run({"--data-dir", dataDir},
                            {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "LATCHKEY_EXIT_AFTER_FIRST_FRAME=1"});
        if (!c.ok) {
            state.SkipWithError("latchkey did not start and stop cleanly");
            break;
        }
        if (!c.firstFrameS) {
            state.SkipWithError("latchkey never said it showed its first frame");
            break;
        }
        wall.push_back(c.firstFrameS);
        rss = std::max(rss, c.peakRssMb);
    }
    std::sort(wall.begin(), wall.end());
    state.counters["peak_rss_mb"] = rss;
    if (!wall.empty()) {
        state.counters["first_frame_median_ms"] = 1e3 * wall[wall.size() / 2];
        state.counters["first_frame_min_ms"] = 1e3 * wall.front();
    }
    std::string rm = std::string("rm -rf ") + dataDir;
    if (std::system(rm.c_str()) != 0) state.SkipWithError("cannot remove the data folder");
}
BENCHMARK(BM_FirstFrame)->Name("Start/first_frame")->Unit(benchmark::kMillisecond);

// The three levels' walkthroughs in one run of the script runner.
void BM_ThreeLevels(benchmark::State& state) {
    std::vector<std::string> args{"run-script", "--config", LK_SOURCE_DIR "/assets/config.json"};
    for (int level = 1; level <= lk::levels::count(); ++level)
        args.push_back(lkbench::fileWithoutScreenshots(lkbench::generatedWalkthrough(level)));
    double simulated = 0, cpu = 0;
    for (auto _ : state) {
        const Child c = run(args, {});
        if (!c.ok) {
            state.SkipWithError("the walkthroughs failed");
            return;
        }
        // "FILE: passed (N commands, S s simulated)", one line per file
        const std::regex re(R"(([0-9.]+) s simulated)");
        for (auto it = std::sregex_iterator(c.out.begin(), c.out.end(), re); it != std::sregex_iterator(); ++it)
            simulated += std::stod((*it)[1]);
        cpu += c.cpuS;
    }
    state.counters["simulated_s_per_cpu_s"] = cpu > 0 ? simulated / cpu : 0;
}
BENCHMARK(BM_ThreeLevels)->Name("Headless/three_levels")->Unit(benchmark::kMillisecond);

}  // namespace
