// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The processes a test's program started, read from /proc: how a test tells
// that an encoder was left running after its parent died.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace velorata_test {

struct ProcessState {
    std::string name;  // /proc/PID/comm, as stat gives it
    char state = '?';  // R, S, Z...
    pid_t parent = 0;
};

// Nothing when the process no longer exists.
inline std::optional<ProcessState> processState(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return std::nullopt;
    // "PID (NAME) STATE PPID ...": the name may hold spaces and parentheses.
    const auto open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size()) return std::nullopt;
    ProcessState s;
    s.name = stat.substr(open + 1, close - open - 1);
    s.state = stat[close + 2];
    s.parent = static_cast<pid_t>(std::stol(stat.substr(close + 4)));
    return s;
}

// A child of `parent` named `name`, waited for up to `wait`.
inline std::optional<pid_t> childNamed(pid_t parent, const std::string& name, std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    do {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
            const std::string pid = entry.path().filename().string();
            if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
            const auto s = processState(static_cast<pid_t>(std::stol(pid)));
            if (s && s->parent == parent && s->name == name && s->state != 'Z') return static_cast<pid_t>(std::stol(pid));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < until);
    return std::nullopt;
}

// Whether `pid` has ended (gone, or a zombie its new parent has yet to
// reap) within `wait`.
inline bool endsWithin(pid_t pid, std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const auto s = processState(pid);
        if (!s || s->state == 'Z' || s->state == 'X') return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace velorata_test
