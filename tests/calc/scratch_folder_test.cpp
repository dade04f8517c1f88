// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The scratch folder of a fit and the encoder's process, without FFmpeg:
// which leftover folders a sweep removes and which it must leave (a live
// run's, a link, another name), and what runEncoder() makes of a program's
// standard error, progress, failure to start and its parent's death. The
// owners are child processes of the test, killed with SIGKILL as a user's
// `kill -9` would.

#include "ChildProcesses.h"
#include "Encoder.h"
#include "ScratchFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using velorata_calc::Encoded;
using velorata_calc::runEncoder;
using velorata_calc::ScratchFolder;
using velorata_calc::sweepOrphans;

bool isThere(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/velorata-scratch-test-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code error;
        if (!path_.empty()) fs::remove_all(path_, error);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A process that makes its ScratchFolder beside `folder`/out.mp4 and waits
// to be killed; its folder's name comes back through a pipe.
struct Owner {
    pid_t pid = -1;
    std::string folder;  // the name, in `folder`
};

Owner startOwner(const fs::path& folder) {
    int pipe[2];
    if (::pipe(pipe) != 0) return {};
    Owner owner;
    owner.pid = ::fork();
    if (owner.pid == 0) {
        ::close(pipe[0]);
        const ScratchFolder scratch((folder / "out.mp4").string());
        const std::string name = fs::path(scratch.path()).filename().string() + "\n";
        if (!scratch.made() || ::write(pipe[1], name.data(), name.size()) < 0) ::_exit(1);
        for (;;) ::pause();
    }
    ::close(pipe[1]);
    char buffer[64] = {};
    const ssize_t got = ::read(pipe[0], buffer, sizeof buffer - 1);
    ::close(pipe[0]);
    if (got > 1) owner.folder.assign(buffer, static_cast<std::size_t>(got - 1));
    return owner;
}

void killOwner(Owner& owner) {
    if (owner.pid <= 0) return;
    ::kill(owner.pid, SIGKILL);
    ::waitpid(owner.pid, nullptr, 0);
    owner.pid = -1;
}

// A folder that looks like a scratch folder and holds an owner.lock that
// nobody holds: what a sweep would take if it looked only at the lock.
void makeUnlockedScratch(const fs::path& path) {
    fs::create_directories(path);
    std::ofstream(path / "owner.lock") << "";
    std::ofstream(path / "pass2-1.mp4") << "partial";
}

class Sweep;
// One leftover, or look-alike, in the swept folder.
struct SweepCase {
    std::string name;
    // Makes it in the folder; returns the names in that folder the sweep is
    // to remove (`swept`) or leave (otherwise).
    std::vector<std::string> (*make)(Sweep& test);
    bool swept;
    std::vector<std::string> survivors = {};  // paths outside, relative to the fixture's root, that must remain
};

void PrintTo(const SweepCase& c, std::ostream* out) { *out << c.name; }

class Sweep : public ::testing::TestWithParam<SweepCase> {
public:
    fs::path folder() const { return root_.path() / "films"; }
    fs::path outside() const { return root_.path() / "elsewhere"; }
    Owner owner;

protected:
    void SetUp() override {
        ASSERT_FALSE(root_.path().empty());
        fs::create_directories(folder());
        fs::create_directories(outside());
    }
    void TearDown() override { killOwner(owner); }

private:
    TempFolder root_;
};

const std::vector<SweepCase> kSweepCases = {
    {"LiveOwnerIsKept",
     [](Sweep& t) -> std::vector<std::string> {
         t.owner = startOwner(t.folder());
         return {t.owner.folder, t.owner.folder + "/owner.lock"};
     },
     false},
    {"KilledOwnerIsSwept",
     [](Sweep& t) -> std::vector<std::string> {
         t.owner = startOwner(t.folder());
         std::ofstream(t.folder() / t.owner.folder / "pass2-1.mp4") << "partial film";
         fs::create_directory(t.folder() / t.owner.folder / "sub");
         const std::string name = t.owner.folder;
         killOwner(t.owner);
         return {name};
     },
     true},
    {"LocklessYoungIsKept",
     [](Sweep& t) -> std::vector<std::string> {
         fs::create_directory(t.folder() / ".velorata-fit-young1");
         return {".velorata-fit-young1"};
     },
     false},
    {"LocklessOldIsSwept",
     [](Sweep& t) -> std::vector<std::string> {
         const fs::path old = t.folder() / ".velorata-fit-old123";
         fs::create_directory(old);
         const timespec twoHoursAgo[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
         ::utimensat(AT_FDCWD, old.c_str(), twoHoursAgo, AT_SYMLINK_NOFOLLOW);
         return {".velorata-fit-old123"};
     },
     true},
    {"LinkIsNotFollowed",
     [](Sweep& t) -> std::vector<std::string> {
         makeUnlockedScratch(t.outside() / "target");
         fs::create_directory_symlink(t.outside() / "target", t.folder() / ".velorata-fit-abcdef");
         return {".velorata-fit-abcdef"};
     },
     false,
     {"elsewhere/target/owner.lock", "elsewhere/target/pass2-1.mp4"}},
    {"ForeignNamesAreUntouched",
     [](Sweep& t) -> std::vector<std::string> {
         makeUnlockedScratch(t.folder() / ".velorata-fit-toolongname");
         makeUnlockedScratch(t.folder() / ".velorata-fit-ab.def");
         makeUnlockedScratch(t.folder() / "velorata-fit-abc123");
         std::ofstream(t.folder() / ".velorata-fit-file01") << "a file, not a folder";
         std::ofstream(t.folder() / "film.mkv") << "film";
         return {".velorata-fit-toolongname", ".velorata-fit-ab.def", "velorata-fit-abc123", ".velorata-fit-file01",
                 "film.mkv"};
     },
     false},
    // A FIFO where the lock should be would block an open() for reading.
    {"LockThatIsAFifoIsKept",
     [](Sweep& t) -> std::vector<std::string> {
         fs::create_directory(t.folder() / ".velorata-fit-fifo01");
         ::mkfifo((t.folder() / ".velorata-fit-fifo01/owner.lock").c_str(), 0600);
         return {".velorata-fit-fifo01/owner.lock"};
     },
     false},
    // Only root can give a folder away: another user's run is its own business.
    {"OtherUsersFolderIsKept",
     [](Sweep& t) -> std::vector<std::string> {
         const fs::path other = t.folder() / ".velorata-fit-other1";
         makeUnlockedScratch(other);
         if (::geteuid() != 0 || ::chown(other.c_str(), 65534, 65534) != 0) return {};
         return {".velorata-fit-other1/owner.lock"};
     },
     false},
};

TEST_P(Sweep, RemovesOnlyFoldersWhoseOwnerIsGone) {
    const SweepCase& c = GetParam();
    const std::vector<std::string> names = c.make(*this);
    if (names.empty()) GTEST_SKIP() << "needs root, to give a folder to another user";
    for (const std::string& name : names) ASSERT_FALSE(name.empty() || name.front() == '/') << "not made";

    const std::vector<std::string> swept = sweepOrphans(folder().string());
    std::vector<std::string> expected;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(isThere(folder() / name), !c.swept);
        if (c.swept) expected.push_back((folder() / name).string());
    }
    EXPECT_EQ(swept, expected);
    for (const std::string& survivor : c.survivors) EXPECT_TRUE(isThere(folder().parent_path() / survivor)) << survivor;
}

INSTANTIATE_TEST_SUITE_P(Leftovers, Sweep, ::testing::ValuesIn(kSweepCases),
                         [](const ::testing::TestParamInfo<SweepCase>& info) { return info.param.name; });

// The folder lies beside OUT, is locked while it lives, and goes with all in
// it when it ends, leaving the targets of links inside it alone.
TEST(ScratchFolder, IsLockedWhileItLivesAndRemovedAfter) {
    TempFolder root;
    fs::create_directory(root.path() / "keep");
    std::ofstream(root.path() / "keep" / "film.mkv") << "the user's";
    std::string path;
    {
        const ScratchFolder scratch((root.path() / "out.mp4").string());
        ASSERT_TRUE(scratch.made()) << scratch.error();
        path = scratch.path();
        EXPECT_EQ(fs::path(path).parent_path(), root.path());
        EXPECT_EQ(fs::path(path).filename().string().rfind(".velorata-fit-", 0), 0u) << path;
        EXPECT_EQ(scratch / "pass.log", path + "/pass.log");
        EXPECT_TRUE(scratch.swept().empty());

        const int lock = ::open((scratch / "owner.lock").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(lock, 0) << std::strerror(errno);
        EXPECT_NE(::flock(lock, LOCK_EX | LOCK_NB), 0) << "the lock is not held";
        ::close(lock);

        fs::create_directories(scratch / "sub/deeper");
        std::ofstream(scratch / "sub/deeper/pass2-1.mp4") << "partial";
        fs::create_directory_symlink(root.path() / "keep", scratch / "link");
        fs::create_directory_symlink(root.path() / "keep", scratch / "sub/link");
    }
    EXPECT_FALSE(isThere(path));
    EXPECT_TRUE(isThere(root.path() / "keep" / "film.mkv"));
}

// A new run sweeps before it makes its own folder, and says what it swept.
TEST(ScratchFolder, SweepsOrphansBeforeMakingItsOwn) {
    TempFolder root;
    Owner killed = startOwner(root.path());
    ASSERT_FALSE(killed.folder.empty());
    killOwner(killed);
    const ScratchFolder scratch((root.path() / "out.mp4").string());
    ASSERT_TRUE(scratch.made()) << scratch.error();
    EXPECT_EQ(scratch.swept(), std::vector<std::string>{(root.path() / killed.folder).string()});
    EXPECT_FALSE(isThere(root.path() / killed.folder));
    EXPECT_TRUE(isThere(scratch.path()));
}

TEST(ScratchFolder, SaysWhyItCannotBeMade) {
    TempFolder root;
    const ScratchFolder scratch((root.path() / "missing" / "out.mp4").string());
    EXPECT_FALSE(scratch.made());
    EXPECT_EQ(scratch.error(), std::strerror(ENOENT));
    EXPECT_TRUE(fs::is_empty(root.path()));
}

// What runEncoder() keeps of a program's standard error: the last eight
// non-blank lines, a bounded part of a line that never ends, and whether
// the disk was full.
struct ErrorCase {
    std::string name;
    std::string script;  // for /bin/sh -c
    int status;
    std::string lastLines;
    bool noSpace;
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class EncoderError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(EncoderError, KeepsTheEndOfStandardError) {
    const ErrorCase& c = GetParam();
    TempFolder folder;
    const Encoded e = runEncoder("/bin/sh", {"sh", "-c", c.script}, folder.path().string(), nullptr);
    EXPECT_TRUE(e.started);
    EXPECT_EQ(e.status, c.status);
    // Not EXPECT_EQ: a fault could make the text megabytes long.
    EXPECT_TRUE(e.lastLines == c.lastLines) << e.lastLines.size() << " bytes:\n" << e.lastLines.substr(0, 1500);
    EXPECT_EQ(e.noSpace, c.noSpace);
}

INSTANTIATE_TEST_SUITE_P(
    Output, EncoderError,
    ::testing::Values(
        ErrorCase{"LastEightNonBlankLines", "for i in 1 2 3 4 5 6 7 8 9 10; do echo line $i >&2; echo >&2; done; exit 3", 3,
                  "line 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9\nline 10\n", false},
        ErrorCase{"UnendedLastLineCounts", "printf 'first\\r\\n  \\nlast' >&2", 0, "first\nlast\n", false},
        ErrorCase{"FullDiskNamedEarlier",
                  "echo 'av_interleaved_write_frame(): No space left on device' >&2; "
                  "for i in 1 2 3 4 5 6 7 8 9 10; do echo later $i >&2; done; exit 1",
                  1, "later 3\nlater 4\nlater 5\nlater 6\nlater 7\nlater 8\nlater 9\nlater 10\n", true},
        // 8 MB on one line: kept to its first kilobyte.
        ErrorCase{"EndlessLineIsBounded", "head -c 8000000 /dev/zero | tr '\\0' x >&2; echo >&2; echo after >&2", 0,
                  std::string(1024, 'x') + "\nafter\n", false}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

// Progress from fd 3 reaches the callback while standard error fills its
// pipe many times over: neither can stop the other. The program runs in the
// folder, its standard input empty.
TEST(Encoder, ReadsProgressAndStandardErrorTogether) {
    TempFolder folder;
    const std::string script =
        "head -c 300000 /dev/zero | tr '\\0' e >&2; echo >&2; "
        "printf 'out_time_us=1500000\\nspeed=2.5x\\nprogress=continue\\n' >&3; "
        "head -c 300000 /dev/zero | tr '\\0' e >&2; echo >&2; "
        "printf 'out_time_us=3000000\\nspeed=N/A\\nprogress=end\\n' >&3; "
        "pwd >&2; cat >&2; echo read $? >&2";
    std::vector<std::pair<double, double>> seen;
    const Encoded e = runEncoder("/bin/sh", {"sh", "-c", script}, folder.path().string(),
                                 [&](double seconds, double speed) { seen.emplace_back(seconds, speed); });
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(seen, (std::vector<std::pair<double, double>>{{1.5, 2.5}, {3.0, 0.0}}));
    EXPECT_NE(e.lastLines.find(fs::canonical(folder.path()).string() + "\nread 0\n"), std::string::npos)
        << e.lastLines.substr(e.lastLines.size() - 200);
}

TEST(Encoder, ProgramThatCannotRunIsNamed) {
    TempFolder folder;
    const Encoded e = runEncoder("/nonexistent/ffmpeg", {"ffmpeg"}, folder.path().string(), nullptr);
    EXPECT_FALSE(e.started);
    EXPECT_EQ(e.error, std::strerror(ENOENT));
    const Encoded nowhere = runEncoder("/bin/sh", {"sh", "-c", "exit 0"}, (folder.path() / "gone").string(), nullptr);
    EXPECT_FALSE(nowhere.started);
    EXPECT_EQ(nowhere.error, std::strerror(ENOENT));
}

// velorata-calc killed outright takes its encoder with it: the encoder's
// parent here is a process that runs runEncoder() and is SIGKILLed.
TEST(Encoder, DiesWithItsParent) {
    TempFolder folder;
    const pid_t parent = ::fork();
    if (parent == 0) {
        runEncoder("/bin/sleep", {"sleep", "30"}, folder.path().string(), nullptr);
        ::_exit(0);
    }
    const std::optional<pid_t> encoder = velorata_test::childNamed(parent, "sleep", 5s);
    ::kill(parent, SIGKILL);
    ::waitpid(parent, nullptr, 0);
    ASSERT_TRUE(encoder) << "the encoder did not start";
    const bool ended = velorata_test::endsWithin(*encoder, 2s);
    if (!ended) ::kill(*encoder, SIGKILL);
    EXPECT_TRUE(ended) << "the encoder outlived its parent";
}

// A program that fails on a full file system without saying why is still
// known to have run out of room. Needs root, to mount a small tmpfs.
TEST(Encoder, FailureOnAFullDiskIsNoSpace) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    TempFolder folder;
    if (::mount("tmpfs", folder.path().c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
    const std::string here = folder.path().string();
    const Encoded roomy = runEncoder("/bin/sh", {"sh", "-c", "exit 1"}, here, nullptr);
    const Encoded filled =
        runEncoder("/bin/sh", {"sh", "-c", "head -c 1000000 /dev/zero > fill 2>/dev/null; exit 1"}, here, nullptr);
    const Encoded succeeded = runEncoder("/bin/sh", {"sh", "-c", "exit 0"}, here, nullptr);
    ::umount2(here.c_str(), MNT_DETACH);
    EXPECT_FALSE(roomy.noSpace);
    EXPECT_EQ(filled.status, 1);
    EXPECT_TRUE(filled.noSpace);
    EXPECT_FALSE(succeeded.noSpace) << "a run that succeeded did not run out of room";
}

}  // namespace
