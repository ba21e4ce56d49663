#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The game's executable beside this benchmark program.
std::filesystem::path GameExecutable() {
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path() / "leanline";
}

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
}

// Start-up to the first race frame, cold, as a player starting a race sees
// it: the game is started as its own process for a headless race on the
// generated track that stops after its first frame (process start, data
// folder, registration, the track's meshes, templates and racers, one frame,
// the standings, exit). The time is the child's processor time (user and
// system, from wait4), so other work on the machine does not count.
// Counter "startup_cpu_s": seconds per start.
void BM_StartupToFirstRaceFrame(benchmark::State& state) {
    const std::string exe = GameExecutable().string();
    char dataDir[] = "/tmp/leanline-startup-XXXXXX";
    if (!mkdtemp(dataDir)) return state.SkipWithError("cannot make a data folder");
    std::vector<std::string> args = {exe,          "--track", "HarbourRing", "--seconds", "0.02",
                                     "--data-dir", dataDir,   "--seed",      "1"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);

    double total = 0.0;
    int runs = 0;
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, exe.c_str(), &quiet, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError(("cannot start " + exe).c_str());
            break;
        }
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game did not finish its first race frame");
            break;
        }
        const double cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
        state.SetIterationTime(cpu);
        total += cpu;
        ++runs;
    }
    posix_spawn_file_actions_destroy(&quiet);
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
    state.counters["startup_cpu_s"] = runs ? total / runs : 0.0;
}
BENCHMARK(BM_StartupToFirstRaceFrame)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}
