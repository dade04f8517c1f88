// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// velorata-calc fit when the worst happens: killed outright with SIGKILL
// while ffmpeg encodes (the encoder must die with it, and the next run must
// clear the scratch folder it left), and a disk that fills up under the
// encodes (the message must say so). The film is four seconds of noise at
// 320x180, made when the tests start.

#include "ChildProcesses.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "LaunchedProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kCalc = VELORATA_CALC;

using launched::FilesIn;
using launched::Ran;
using launched::Started;

Ran Launch(const std::vector<std::string>& argv, const fs::path& folder) { return Started(argv, folder).finish(); }

class FitFaults : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        char scratch[] = "/tmp/velorata-fit-faults-XXXXXX";
        if (::mkdtemp(scratch) == nullptr) return;
        root_ = scratch;
        // Noise, so that the film is large (4 MB) and x264 has work to do.
        made_ = Launch({"/usr/bin/env", "ffmpeg", "-v", "error", "-nostdin", "-f", "lavfi", "-i",
                        "testsrc2=s=320x180:r=25:d=4,noise=alls=25:allf=t+u", "-f", "lavfi", "-i",
                        "sine=f=440:r=48000:d=4", "-ac", "2", "-c:v", "libx264", "-preset", "ultrafast", "-crf", "12",
                        "-c:a", "aac", "-b:a", "128k", "film.mp4"},
                       root_)
                    .status == 0;
    }
    static void TearDownTestSuite() {
        std::error_code error;
        if (!root_.empty()) fs::remove_all(root_, error);
    }

protected:
    // A folder of its own holding the film.
    static fs::path folderWithFilm(const std::string& name) {
        const fs::path folder = root_ / name;
        fs::create_directory(folder);
        fs::create_hard_link(root_ / "film.mp4", folder / "film.mp4");
        return folder;
    }

    static inline fs::path root_;
    static inline bool made_ = false;
};

// SIGKILL to velorata-calc alone, while an ffmpeg it started runs: that
// ffmpeg ends at once instead of encoding on, the scratch folder stays (no
// process was left to remove it) and no OUT appears; the next fit in the
// same folder removes the folder, names it, and does its work.
TEST_F(FitFaults, KilledRunTakesItsEncoderAndTheNextRunSweeps) {
    ASSERT_TRUE(made_) << "the film could not be made (is ffmpeg installed?)";
    const fs::path folder = folderWithFilm("killed");
    const std::vector<std::string> argv = {kCalc, "fit", "film.mp4", "--size", "0.4MB", "--output", "out.mp4"};
    {
        // Scaled up to 3840x2160, each pass takes several seconds: an
        // encoder left running would still be there when looked for.
        std::vector<std::string> slow = argv;
        slow.insert(slow.end(), {"--frame", "3840x2160"});
        Started calc(slow, folder);
        const std::optional<pid_t> encoder = velorata_test::childNamed(calc.pid(), "ffmpeg", 20s);
        ASSERT_TRUE(encoder) << "no ffmpeg was started";
        ::kill(calc.pid(), SIGKILL);
        const Ran killed = calc.finish();
        EXPECT_EQ(killed.status, 128 + SIGKILL);
        const bool ended = velorata_test::endsWithin(*encoder, 2s);
        if (!ended) ::kill(*encoder, SIGKILL);
        EXPECT_TRUE(ended) << "ffmpeg " << *encoder << " went on encoding after velorata-calc was killed";
    }
    const std::vector<std::string> files = FilesIn(folder);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1], "film.mp4");
    const std::string left = files[0];
    EXPECT_EQ(left.rfind(".velorata-fit-", 0), 0u) << left;

    const Ran next = Launch(argv, folder);
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_NE(next.err.find("removed the scratch folder of an earlier run that was stopped: '" + left + "'"),
              std::string::npos)
        << next.err;
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"film.mp4", "out.mp4"}));
}

// OUT's folder on a 300 kB tmpfs and a limit of 1 MB: ffmpeg runs out of
// room. The message names the folder and the cause, and nothing is left in
// it. Mounting needs root.
class FullDisk : public FitFaults {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
        ASSERT_TRUE(made_) << "the film could not be made (is ffmpeg installed?)";
        disk_ = root_ / "full";
        fs::create_directory(disk_);
        if (::mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=300k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_) ::umount2(disk_.c_str(), MNT_DETACH);
    }
    fs::path disk_;
    bool mounted_ = false;
};

TEST_F(FullDisk, IsNamedAndLeavesNothing) {
    const Ran ran = Launch({kCalc, "fit", "film.mp4", "--size", "1MB", "--output", (disk_ / "out.mp4").string()}, root_);
    EXPECT_EQ(ran.status, 2) << ran.err;
    EXPECT_NE(ran.err.find("no space left on '" + disk_.string() + "'"), std::string::npos) << ran.err;
    EXPECT_EQ(FilesIn(disk_), std::vector<std::string>{});
}

}  // namespace
