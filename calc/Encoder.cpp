// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Encoder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <sstream>
#include <utility>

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

// The encoder's standard error as it comes: the last `kKeptLines`
// non-blank lines, each cut at `kLongestLine` bytes so that a program that
// never ends a line cannot fill velorata-calc's memory.
class ErrorTail {
public:
    void feed(const char* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (bytes[i] == '\n') {
                endLine();
            } else if (pending_.size() < kLongestLine) {
                pending_ += bytes[i];
            }
        }
    }
    // The line left unended when the program stopped counts too.
    std::string finish() {
        endLine();
        std::string text;
        for (const std::string& line : lines_) text += line + "\n";
        return text;
    }
    bool sawNoSpace() const { return noSpace_; }

private:
    static constexpr std::size_t kKeptLines = 8;
    static constexpr std::size_t kLongestLine = 1024;

    void endLine() {
        if (pending_.find("No space left on device") != std::string::npos) noSpace_ = true;
        if (pending_.find_first_not_of(" \r\t") != std::string::npos) {
            if (!pending_.empty() && pending_.back() == '\r') pending_.pop_back();
            lines_.push_back(pending_);
            if (lines_.size() > kKeptLines) lines_.pop_front();
        }
        pending_.clear();
    }

    std::string pending_;
    std::deque<std::string> lines_;
    bool noSpace_ = false;
};

// -progress writes blocks of key=value lines, each ending in
// "progress=continue" (or "end"). A line longer than any key=value line
// ffmpeg writes is dropped, not kept.
class ProgressReader {
public:
    explicit ProgressReader(const EncoderProgress& progress) : progress_(progress) {}
    void feed(const char* bytes, std::size_t count) {
        pending_.append(bytes, count);
        for (std::size_t end; (end = pending_.find('\n')) != std::string::npos; pending_.erase(0, end + 1))
            line(pending_.substr(0, end));
        if (pending_.size() > kLongestLine) pending_.clear();
    }

private:
    static constexpr std::size_t kLongestLine = 4096;

    void line(const std::string& text) {
        const auto eq = text.find('=');
        if (eq == std::string::npos) return;
        const std::string key = text.substr(0, eq), value = text.substr(eq + 1);
        if (key == "out_time_us") {
            char* stop = nullptr;
            const double us = std::strtod(value.c_str(), &stop);
            if (stop != value.c_str() && us >= 0) seconds_ = us / 1e6;
        } else if (key == "speed") {
            speed_ = std::strtod(value.c_str(), nullptr);
        } else if (key == "progress" && progress_) {
            progress_(seconds_, speed_);
        }
    }

    const EncoderProgress& progress_;
    std::string pending_;
    double seconds_ = 0, speed_ = 0;
};

// The pipes between velorata-calc and the encoder, all close-on-exec.
struct Pipes {
    int progress[2] = {-1, -1};  // the encoder's fd 3
    int error[2] = {-1, -1};     // its standard error
    int report[2] = {-1, -1};    // errno of a failed exec; closed by a successful one
    bool open() {
        return ::pipe2(progress, O_CLOEXEC) == 0 && ::pipe2(error, O_CLOEXEC) == 0 && ::pipe2(report, O_CLOEXEC) == 0;
    }
    void closeAll() {
        for (int* pair : {progress, error, report})
            for (int i : {0, 1})
                if (pair[i] >= 0) ::close(std::exchange(pair[i], -1));
    }
};

// The child's side, from fork to exec: async-signal-safe calls only.
[[noreturn]] void becomeEncoder(const std::string& program, char* const* argv, const std::string& folder,
                                const Pipes& pipes, pid_t parent) {
    const auto fail = [&] {
        const int error = errno;
        (void)!::write(pipes.report[1], &error, sizeof error);
        ::_exit(127);
    };
    // Killed with velorata-calc, however it dies; and if it died before
    // this line took effect, the parent is already another process.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail();
    if (::getppid() != parent) ::_exit(127);
    if (::chdir(folder.c_str()) != 0) fail();
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (in < 0 || out < 0) fail();
    // Every source moved above 3 first, so that no dup2() below overwrites
    // one still to be placed (a pipe may have been given fd 2 or 3).
    const int sources[4] = {in, out, pipes.error[1], pipes.progress[1]};
    int moved[4];
    for (int i = 0; i < 4; ++i)
        if ((moved[i] = ::fcntl(sources[i], F_DUPFD_CLOEXEC, 4)) < 0) fail();
    // dup2() onto another number clears close-on-exec on the copy.
    for (int i = 0; i < 4; ++i)
        if (::dup2(moved[i], i) < 0) fail();
    ::execv(program.c_str(), argv);
    fail();
    ::_exit(127);  // not reached: fail() ends the child
}

// Reads the encoder's progress and standard error, whichever has bytes,
// until both are closed. A signal (EINTR) only makes it look again: the
// handler has already told the encoder to stop.
void pumpOutput(int progressFd, int errorFd, ProgressReader& progress, ErrorTail& tail) {
    pollfd fds[2] = {{progressFd, POLLIN, 0}, {errorFd, POLLIN, 0}};
    char buffer[4096];
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (pollfd& p : fds) {
            if (p.fd < 0 || p.revents == 0) continue;
            const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) {
                p.fd = -1;  // negative: poll() passes over it
                continue;
            }
            if (&p == &fds[0]) progress.feed(buffer, static_cast<std::size_t>(n));
            else tail.feed(buffer, static_cast<std::size_t>(n));
        }
    }
}

// No block left for an unprivileged writer in the folder's file system.
bool folderIsFull(const std::string& folder) {
    struct statvfs info {};
    return ::statvfs(folder.c_str(), &info) == 0 && info.f_bavail == 0;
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
                   const EncoderProgress& progress) {
    Encoded encoded;
    if (gSignal != 0) return encoded;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Pipes pipes;
    if (!pipes.open()) {
        encoded.error = std::strerror(errno);
        pipes.closeAll();
        return encoded;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) becomeEncoder(program, argv.data(), folder, pipes, parent);
    const int forkError = errno;
    for (int* write : {&pipes.progress[1], &pipes.error[1], &pipes.report[1]}) ::close(std::exchange(*write, -1));
    if (pid < 0) {
        encoded.error = std::strerror(forkError);
        pipes.closeAll();
        return encoded;
    }
    gChild = pid;
    // A signal between the check above and gChild's store found no child.
    if (gSignal != 0) ::kill(pid, SIGTERM);

    int execError = 0;
    ssize_t got = 0;
    do got = ::read(pipes.report[0], &execError, sizeof execError);
    while (got < 0 && errno == EINTR);
    encoded.started = got <= 0;
    if (!encoded.started) encoded.error = std::strerror(execError);

    ProgressReader reader(progress);
    ErrorTail tail;
    pumpOutput(pipes.progress[0], pipes.error[0], reader, tail);
    pipes.closeAll();
    int status = 0;
    pid_t waited = 0;
    do waited = ::waitpid(pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    gChild = 0;
    if (waited == pid && WIFEXITED(status)) encoded.status = WEXITSTATUS(status);
    if (encoded.started) {
        encoded.lastLines = tail.finish();
        encoded.noSpace = tail.sawNoSpace() || (encoded.status != 0 && folderIsFull(folder));
    }
    return encoded;
}

}  // namespace velorata_calc
