// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Times whole runs of a command-line program, start to exit, against
// /bin/true started the same way (the cost of a process at all), runs
// interleaved so that other load on the machine hits both alike.
//
//   calc_launch RUNS -- program [args...]
//
// Standard output goes to /dev/null. Prints one line of key=value fields:
//   runs, median_ms, p95_ms, max_ms      the program, start (before spawn) to reaped
//   floor_median_ms, floor_p95_ms        /bin/true
// Exits 2 if a run of the program does not end with status 0.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

double nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Milliseconds from spawn to reaped, or -1 if it did not exit with status 0.
double timedRun(char* const* argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const double start = nowMs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    const double elapsed = nowMs() - start;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed : -1;
}

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const double pos = q * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<std::size_t>(pos);
    return lo + 1 < v.size() ? v[lo] + (pos - static_cast<double>(lo)) * (v[lo + 1] - v[lo]) : v[lo];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
        std::fprintf(stderr, "usage: calc_launch RUNS -- program [args...]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    if (runs < 1) return 2;
    char trueProgram[] = "/bin/true";
    char* const floorArgv[] = {trueProgram, nullptr};

    std::vector<double> program, floor;
    for (int i = -5; i < runs; ++i) {  // five warm-up runs of each, not counted
        const double p = timedRun(argv + 3);
        const double f = timedRun(floorArgv);
        if (p < 0) {
            std::fprintf(stderr, "calc_launch: %s did not exit with status 0\n", argv[3]);
            return 2;
        }
        if (i < 0) continue;
        program.push_back(p);
        floor.push_back(f);
    }
    std::printf("runs=%d median_ms=%.3f p95_ms=%.3f max_ms=%.3f floor_median_ms=%.3f floor_p95_ms=%.3f\n", runs,
                quantile(program, 0.5), quantile(program, 0.95), quantile(program, 1.0), quantile(floor, 0.5),
                quantile(floor, 0.95));
    return 0;
}
