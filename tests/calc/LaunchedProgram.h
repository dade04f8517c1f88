// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// velorata-calc started as a user starts it, for the tests that run it on
// films: without a shell, in a folder, in a process group of its own (as a
// terminal's foreground job is), its output kept in files until it ends.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace launched {

namespace fs = std::filesystem;

struct Ran {
    int status = -1;  // exit status, or 128 + the signal that ended it
    std::string out, err;
};

inline std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The files a folder holds, by name.
inline std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A program running until finish(); killed with its group if the test ends
// first. PATH is replaced when `path` is given.
class Started {
public:
    Started(const std::vector<std::string>& argv, const fs::path& folder, const std::string* path = nullptr) {
        static int serial = 0;
        const std::string base = (fs::temp_directory_path() / ("velorata-launched-" + std::to_string(::getpid()) +
                                                               "-" + std::to_string(++serial)))
                                     .string();
        outName_ = base + ".out";
        errName_ = base + ".err";
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);
            if (::chdir(folder.c_str()) != 0) ::_exit(126);
            const int in = ::open("/dev/null", O_RDONLY);
            const int out = ::open(outName_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open(errName_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(err, 2);
            if (path) ::setenv("PATH", path->c_str(), 1);
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        ::setpgid(pid_, pid_);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    ~Started() {
        if (pid_ > 0) {
            ::kill(-pid_, SIGKILL);
            finish();
        }
    }
    pid_t pid() const { return pid_; }
    Ran finish() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        Ran ran;
        ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        ran.out = Slurp(outName_);
        ran.err = Slurp(errName_);
        fs::remove(outName_);
        fs::remove(errName_);
        return ran;
    }

private:
    pid_t pid_ = -1;
    std::string outName_, errName_;
};

}  // namespace launched
