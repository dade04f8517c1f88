// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ScratchFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <utility>

namespace velorata_calc {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = ".velorata-fit-";
constexpr std::size_t kRandomLetters = 6;  // mkdtemp()'s XXXXXX
constexpr const char* kLock = "owner.lock";
// A lock-less folder younger than this may be a run between mkdtemp() and
// its lock; older, it is one that was killed there.
constexpr std::time_t kLocklessAge = 60 * 60;

bool isScratchName(std::string_view name) {
    return name.size() == kPrefix.size() + kRandomLetters && name.starts_with(kPrefix) &&
           std::all_of(name.begin() + kPrefix.size(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

int openFolder(int at, const char* name) { return ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }

// The names in a folder, read in full before any is removed.
std::vector<std::string> namesIn(int folder) {
    std::vector<std::string> names;
    const int copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);  // closedir() closes its own
    DIR* dir = copy < 0 ? nullptr : ::fdopendir(copy);
    if (dir == nullptr) {
        if (copy >= 0) ::close(copy);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

void removeContents(int folder);

// One entry of `at`: a file or link is unlinked (a link's target is never
// reached), a folder emptied through a descriptor and then removed.
void removeEntry(int at, const std::string& name) {
    struct stat info {};
    if (::fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (!S_ISDIR(info.st_mode)) {
        ::unlinkat(at, name.c_str(), 0);
        return;
    }
    const int folder = openFolder(at, name.c_str());
    if (folder < 0) return;
    removeContents(folder);
    ::close(folder);
    ::unlinkat(at, name.c_str(), AT_REMOVEDIR);
}

void removeContents(int folder) {
    for (const std::string& name : namesIn(folder)) removeEntry(folder, name);
}

// An orphan claimed for removal: its folder opened, and its lock held
// (-1 for a lock-less one) until it is gone, so that no other sweep takes
// it up meanwhile.
struct Claim {
    int folder = -1;
    int lock = -1;
    void release() {
        if (lock >= 0) ::close(lock);
        if (folder >= 0) ::close(folder);
        lock = folder = -1;
    }
};

bool claimOrphan(int parent, const std::string& name, Claim& claim) {
    claim.folder = openFolder(parent, name.c_str());  // O_NOFOLLOW: a link is passed over
    struct stat info {};
    if (claim.folder < 0 || ::fstat(claim.folder, &info) != 0 || info.st_uid != ::geteuid()) return false;
    // O_NONBLOCK: a FIFO put in the lock's place must not stop the run.
    claim.lock = ::openat(claim.folder, kLock, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (claim.lock < 0) return errno == ENOENT && std::time(nullptr) - info.st_mtime > kLocklessAge;
    struct stat lock {};
    return ::fstat(claim.lock, &lock) == 0 && S_ISREG(lock.st_mode) && ::flock(claim.lock, LOCK_EX | LOCK_NB) == 0;
}

}  // namespace

std::vector<std::string> sweepOrphans(const std::string& folder) {
    std::vector<std::string> swept;
    const int parent = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) return swept;
    for (const std::string& name : namesIn(parent)) {
        if (!isScratchName(name)) continue;
        Claim claim;
        if (claimOrphan(parent, name, claim)) {
            removeContents(claim.folder);
            // Only an emptied folder goes: what replaced the name since it
            // was opened is left as it is.
            if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0)
                swept.push_back(folder == "." ? name : folder + "/" + name);
        }
        claim.release();
    }
    ::close(parent);
    return swept;
}

ScratchFolder::ScratchFolder(const std::string& besideFile) {
    fs::path beside = fs::path(besideFile).parent_path();
    if (beside.empty()) beside = ".";
    swept_ = sweepOrphans(beside.string());
    std::error_code error;
    const fs::path absolute = fs::absolute(beside, error);
    if (error) {
        error_ = error.message();
        return;
    }
    std::string pattern = (absolute / (std::string(kPrefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        error_ = std::strerror(errno);
        return;
    }
    // The lock is taken under another name and then renamed into place, so
    // that a sweep never finds an owner.lock that is not yet locked.
    const int folder = openFolder(AT_FDCWD, pattern.c_str());
    const char* fresh = "owner.lock.new";
    lock_ = folder < 0 ? -1 : ::openat(folder, fresh, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock_ < 0 || ::flock(lock_, LOCK_EX) != 0 || ::renameat(folder, fresh, folder, kLock) != 0) {
        error_ = std::strerror(errno);
        if (folder >= 0) removeContents(folder);
        ::rmdir(pattern.c_str());
        if (lock_ >= 0) ::close(std::exchange(lock_, -1));
    } else {
        path_ = pattern;
    }
    if (folder >= 0) ::close(folder);
}

ScratchFolder::~ScratchFolder() {
    if (!path_.empty()) {
        const int folder = openFolder(AT_FDCWD, path_.c_str());
        if (folder >= 0) {
            removeContents(folder);
            ::close(folder);
        }
        ::rmdir(path_.c_str());
    }
    // Last: the lock is held while the folder goes.
    if (lock_ >= 0) ::close(lock_);
}

}  // namespace velorata_calc
