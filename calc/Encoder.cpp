// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Encoder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace velorata_calc {

namespace {

volatile std::sig_atomic_t gSignal = 0;
volatile pid_t gChild = 0;

extern "C" void onInterruption(int signal) {
    gSignal = signal;
    // The encoder gets SIGINT from the terminal itself; SIGTERM, and a
    // SIGINT sent to velorata-calc alone, must reach it from here.
    const pid_t child = gChild;
    if (child > 0) ::kill(child, SIGTERM);
}

// The last lines of a log, at most `count`.
std::string tailOf(const std::string& path, std::size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.find_first_not_of(" \r") == std::string::npos) continue;
        lines.push_back(line);
        if (lines.size() > count) lines.erase(lines.begin());
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

}  // namespace

std::optional<std::string> findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return std::nullopt;
    std::istringstream entries(path);
    for (std::string directory; std::getline(entries, directory, ':');) {
        if (directory.empty() || directory.front() != '/') continue;
        const std::string candidate = directory + "/" + program;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

void catchInterruptions() {
    struct sigaction action {};
    action.sa_handler = onInterruption;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a read in progress returns at once
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

int interruption() { return gSignal; }

void holdInterruptions(bool hold) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    ::sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

Encoded runEncoder(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                   const std::string& logFile, const EncoderProgress& progress) {
    Encoded encoded;
    if (gSignal != 0) return encoded;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        encoded.error = std::strerror(errno);
        return encoded;
    }
    // A pipe to report a failed exec through: closed by a successful one.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        encoded.error = std::strerror(errno);
        ::close(pipe[0]);
        ::close(pipe[1]);
        return encoded;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        const auto fail = [&] {
            const int error = errno;
            (void)!::write(report[1], &error, sizeof error);
            ::_exit(127);
        };
        if (::chdir(folder.c_str()) != 0) fail();
        const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        const int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        const int err = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (in < 0 || out < 0 || err < 0) fail();
        // dup2() onto itself would keep close-on-exec.
        if (pipe[1] == 3 && ::fcntl(3, F_SETFD, 0) != 0) fail();
        if (::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || (pipe[1] != 3 && ::dup2(pipe[1], 3) < 0))
            fail();
        ::execv(program.c_str(), argv.data());
        fail();
    }
    ::close(pipe[1]);
    ::close(report[1]);
    if (pid < 0) {
        encoded.error = std::strerror(errno);
        ::close(pipe[0]);
        ::close(report[0]);
        return encoded;
    }
    gChild = pid;
    // A signal between the check above and gChild's store found no child.
    if (gSignal != 0) ::kill(pid, SIGTERM);

    int execError = 0;
    ssize_t got = 0;
    do got = ::read(report[0], &execError, sizeof execError);
    while (got < 0 && errno == EINTR);
    ::close(report[0]);
    encoded.started = got <= 0;
    if (!encoded.started) encoded.error = std::strerror(execError);

    // -progress writes blocks of key=value lines, each ending in
    // "progress=continue" (or "end").
    std::string pending;
    double seconds = 0, speed = 0;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
            if (key == "out_time_us") {
                char* stop = nullptr;
                const double us = std::strtod(value.c_str(), &stop);
                if (stop != value.c_str() && us >= 0) seconds = us / 1e6;
            } else if (key == "speed") {
                speed = std::strtod(value.c_str(), nullptr);
            } else if (key == "progress" && progress) {
                progress(seconds, speed);
            }
        }
    }
    ::close(pipe[0]);
    int status = 0;
    pid_t waited = 0;
    do waited = ::waitpid(pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    gChild = 0;
    if (waited == pid && WIFEXITED(status)) encoded.status = WEXITSTATUS(status);
    if (encoded.started) encoded.lastLines = tailOf(logFile, 8);
    return encoded;
}

}  // namespace velorata_calc
