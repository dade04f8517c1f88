// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// velorata-calc fit, run for real: films made with FFmpeg's lavfi sources at
// the start (a few seconds, small frames, AAC, MP3 and Opus audio), fitted
// into MP4/x264, MKV/x264, WebM/VP9 and AVI/MPEG-4 under limits that make
// the encoder work. Every OUT must fit and be well filled; the film, OUT and
// nothing else may remain in the folder; an interruption, a missing or a
// failing ffmpeg leave nothing. The figures measured are printed as tables.

#include "velorata/fit.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "LaunchedProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kCalc = VELORATA_CALC;

using launched::FilesIn;
using launched::Ran;

// Runs a program as a terminal's foreground job would, with PATH replaced
// when `path` is given. After `interruptAfter` seconds, `signal` goes to the
// whole group (SIGINT: Ctrl-C) or to the program alone (SIGTERM).
Ran Launch(const std::vector<std::string>& argv, const fs::path& folder, const std::string* path = nullptr,
           double interruptAfter = -1, int signal = SIGINT) {
    launched::Started started(argv, folder, path);
    if (interruptAfter >= 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(interruptAfter));
        ::kill(signal == SIGINT ? -started.pid() : started.pid(), signal);
    }
    return started.finish();
}

std::string Field(const std::string& json, const std::string& key) {
    std::smatch m;
    if (!std::regex_search(json, m, std::regex("\"" + key + "\": (\"[^\"]*\"|[^,}]+)"))) return {};
    return m[1];
}

// A film: noise over a test pattern, so that the video does not compress
// away, and a tone.
struct Source {
    std::string name;  // the file, with its extension
    std::string frame;
    double seconds;
    std::vector<std::string> codecs;  // ffmpeg's options for the streams
};

const std::vector<Source> kSources = {
    {"aac.mkv", "192x108", 3, {"-c:v", "libx264", "-preset", "ultrafast", "-crf", "12", "-c:a", "aac", "-b:a", "128k"}},
    {"mp3.mp4", "256x144", 3, {"-c:v", "libx264", "-preset", "ultrafast", "-crf", "12", "-c:a", "libmp3lame", "-b:a", "96k"}},
    {"opus.webm", "160x90", 3,
     {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-b:v", "1500k", "-c:a", "libopus", "-b:a", "96k"}},
    // Large enough that a small limit makes the frame smaller.
    {"big.mkv", "640x360", 2, {"-c:v", "libx264", "-preset", "ultrafast", "-crf", "20", "-c:a", "aac", "-b:a", "64k"}},
};

struct FitCase {
    std::string name;
    std::string source;
    std::string output;  // its extension names the container
    std::string size;    // as --size takes it
    double targetBytes;
    std::vector<std::string> more;  // further options
};

// Limits well under what the films take, so that every one is encoded.
const std::vector<FitCase> kFits = {
    {"AacToMp4X264", "aac.mkv", "out.mp4", "0.2MB", 200'000, {}},
    {"AacToMkvX264", "aac.mkv", "out.mkv", "0.2MB", 200'000, {}},
    {"AacToWebmVp9", "aac.mkv", "out.webm", "0.12MB", 120'000, {}},
    {"AacToAviMpeg4", "aac.mkv", "out.avi", "0.15MB", 150'000, {}},
    {"Mp3ToMp4X264", "mp3.mp4", "out.mp4", "0.15MB", 150'000, {}},
    {"Mp3ToAviMpeg4", "mp3.mp4", "out.avi", "0.2MB", 200'000, {}},
    {"OpusToMkvX264", "opus.webm", "out.mkv", "0.15MB", 150'000, {}},
    {"OpusToMp4X264", "opus.webm", "out.mp4", "0.1MB", 100'000, {"--audio", "48"}},
    {"OpusToWebmVp9", "opus.webm", "out.webm", "0.1MB", 100'000, {}},
    {"BigToMp4Scaled", "big.mkv", "out.mp4", "0.06MB", 60'000, {"--audio", "0"}},
};

struct Fitted {
    Ran ran;
    fs::path folder;
    double bytes = 0;
};

class FitRuns : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        char scratch[] = "/tmp/velorata-fit-runs-XXXXXX";
        if (::mkdtemp(scratch) == nullptr) return;
        root_ = scratch;
        for (const Source& s : kSources) {
            std::vector<std::string> argv = {"/usr/bin/env", "ffmpeg", "-v", "error", "-nostdin", "-f", "lavfi", "-i",
                                             "testsrc2=s=" + s.frame + ":r=25:d=" + std::to_string(s.seconds) +
                                                 ",noise=alls=25:allf=t+u",
                                             "-f", "lavfi", "-i", "sine=f=440:r=48000:d=" + std::to_string(s.seconds),
                                             "-ac", "2"};
            argv.insert(argv.end(), s.codecs.begin(), s.codecs.end());
            argv.push_back(s.name);
            if (Launch(argv, root_).status != 0) return;
        }
        made_ = true;
        const auto start = std::chrono::steady_clock::now();
        for (const FitCase& c : kFits) {
            Fitted& f = fitted_[c.name];
            f.folder = root_ / c.name;
            fs::create_directory(f.folder);
            fs::create_hard_link(root_ / c.source, f.folder / c.source);
            std::vector<std::string> argv = {kCalc, "fit", c.source, "--size", c.size, "--output", c.output, "--json"};
            argv.insert(argv.end(), c.more.begin(), c.more.end());
            f.ran = Launch(argv, f.folder);
            std::error_code error;
            f.bytes = static_cast<double>(fs::file_size(f.folder / c.output, error));
        }
        std::printf("fits: %.1f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        std::printf("%-15s %-9s %-8s %8s %8s  %-6s %8s %-7s %-5s  %s\n", "case", "source", "output", "target", "bytes",
                    "fill", "kbit/s", "frame", "bpp", "pass-2 runs");
        for (const FitCase& c : kFits) {
            const Fitted& f = fitted_[c.name];
            const std::string result = f.ran.out.substr(f.ran.out.rfind("{\"event\": \"result\""));
            std::printf("%-15s %-9s %-8s %8.0f %8.0f %6.2f %% %8s %sx%s %5s  %s\n", c.name.c_str(), c.source.c_str(),
                        c.output.c_str(), c.targetBytes, f.bytes, 100 * f.bytes / c.targetBytes,
                        Field(result, "kbits").c_str(), Field(result, "width").c_str(), Field(result, "height").c_str(),
                        Field(result, "bits_per_pixel").c_str(), Field(result, "pass2_runs").c_str());
        }
    }
    static void TearDownTestSuite() {
        std::error_code error;
        if (!root_.empty() && !std::getenv("VELORATA_KEEP_ENCODES")) fs::remove_all(root_, error);
    }

protected:
    static inline fs::path root_;
    static inline bool made_ = false;
    static inline std::map<std::string, Fitted> fitted_;
};

// Every OUT is there, fits, is what the report says, and is alone with the
// film: no pass log, no partial file, no scratch folder.
TEST_F(FitRuns, EveryOutputFitsAndNothingElseIsLeft) {
    ASSERT_TRUE(made_) << "the films could not be made (is ffmpeg installed?)";
    for (const FitCase& c : kFits) {
        SCOPED_TRACE(c.name);
        const Fitted& f = fitted_.at(c.name);
        ASSERT_EQ(f.ran.status, 0) << f.ran.err;
        EXPECT_GT(f.bytes, 0);
        EXPECT_LE(f.bytes, c.targetBytes);
        std::vector<std::string> expected = {c.output, c.source};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FilesIn(f.folder), expected);
        const std::string result = f.ran.out.substr(f.ran.out.rfind("{\"event\": \"result\""));
        EXPECT_EQ(std::stod(Field(result, "bytes")), f.bytes) << result;
        EXPECT_EQ(Field(result, "copied"), "false");
        const int runs = std::stoi(Field(result, "pass2_runs"));
        EXPECT_GE(runs, 1);
        EXPECT_LE(runs, 3);
        // Progress lines came before the result, read from -progress.
        EXPECT_NE(f.ran.out.find("{\"event\": \"progress\", \"stage\": \"pass 1\""), std::string::npos);
    }
}

// Full enough: the median file fills 98 % of its limit, none under 95 %.
TEST_F(FitRuns, OutputsAreWellFilled) {
    ASSERT_TRUE(made_);
    std::vector<double> fills;
    for (const FitCase& c : kFits) fills.push_back(fitted_.at(c.name).bytes / c.targetBytes);
    std::sort(fills.begin(), fills.end());
    const double median = (fills[(fills.size() - 1) / 2] + fills[fills.size() / 2]) / 2;
    std::printf("fill: median %.2f %%, lowest %.2f %%\n", 100 * median, 100 * fills.front());
    EXPECT_GE(median, 0.98);
    EXPECT_GE(fills.front(), 0.95);
}

// Audio the container takes is copied; what it does not take is encoded in
// its own codec; the frame too large for the bits is made smaller, keeping
// its shape.
TEST_F(FitRuns, StreamsAreThoseTheContainerTakes) {
    ASSERT_TRUE(made_);
    struct Expected {
        std::string fit, audio, copied;
    };
    const std::vector<Expected> expected = {
        {"AacToMp4X264", "aac", "true"},         {"AacToWebmVp9", "libopus", "false"},
        {"AacToAviMpeg4", "libmp3lame", "false"}, {"Mp3ToAviMpeg4", "mp3", "true"},
        {"OpusToMkvX264", "opus", "true"},        {"OpusToMp4X264", "aac", "false"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.fit);
        const std::string& out = fitted_.at(e.fit).ran.out;
        const std::string audio = out.substr(out.rfind("\"audio\": ["));
        EXPECT_EQ(Field(audio, "codec"), "\"" + e.audio + "\"");
        EXPECT_EQ(Field(audio, "copied"), e.copied);
    }
    const std::string& asked = fitted_.at("OpusToMp4X264").ran.out;
    EXPECT_EQ(Field(asked.substr(asked.rfind("\"audio\": [")), "kbits"), "48.000");

    // Under the floor, the frame is measured: the size that scored best on
    // the film's samples, among the film's own and the floor's.
    const std::string& big = fitted_.at("BigToMp4Scaled").ran.out;
    if (Field(big, "method") == "\"bits-per-pixel\"") {
        // Too short a film for samples worth their time: the floor decides.
        EXPECT_EQ(Field(big, "width"), "426");
        EXPECT_EQ(Field(big, "height"), "240");
        EXPECT_GE(std::stod(Field(big, "bits_per_pixel")), std::stod(Field(big, "bits_per_pixel_floor")));
        return;
    }
    EXPECT_EQ(Field(big, "method"), "\"ssim\"");
    const std::string candidates = big.substr(big.find("\"candidates\": ["));
    std::smatch m;
    double bestSsim = -1;
    std::string bestWidth;
    for (auto it = candidates.cbegin();
         std::regex_search(it, candidates.cend(), m, std::regex("\"width\": (\\d+), \"height\": \\d+, \"ssim\": ([0-9.]+)"));
         it = m.suffix().first)
        if (std::stod(m[2]) > bestSsim) {
            bestSsim = std::stod(m[2]);
            bestWidth = m[1];
        }
    EXPECT_GT(bestSsim, 0.5) << big;
    EXPECT_EQ(Field(big, "width"), bestWidth) << big;
}

// A film already under the limit is copied, not encoded, and does not grow;
// where its streams must be encoded (AAC into WebM) the video rate stays at
// the film's own.
TEST_F(FitRuns, FilmUnderTheLimitIsNotInflated) {
    ASSERT_TRUE(made_);
    const fs::path folder = root_ / "under";
    fs::create_directory(folder);
    fs::create_hard_link(root_ / "aac.mkv", folder / "aac.mkv");
    const double film = static_cast<double>(fs::file_size(folder / "aac.mkv"));
    const Ran copied = Launch({kCalc, "fit", "aac.mkv", "--size", "50MB", "--output", "copy.mp4", "--json"}, folder);
    ASSERT_EQ(copied.status, 0) << copied.err;
    EXPECT_EQ(Field(copied.out, "copied"), "true") << copied.out;
    EXPECT_EQ(Field(copied.out, "pass2_runs"), "0");
    EXPECT_LE(static_cast<double>(fs::file_size(folder / "copy.mp4")), film * 1.01);
    std::printf("copied: %.0f bytes of film, %ju in MP4\n", film, fs::file_size(folder / "copy.mp4"));

    const Ran capped = Launch({kCalc, "fit", "aac.mkv", "--size", "50MB", "--output", "capped.webm", "--json"}, folder);
    ASSERT_EQ(capped.status, 0) << capped.err;
    EXPECT_EQ(Field(capped.out, "copied"), "false");
    EXPECT_EQ(Field(capped.out, "capped_at_film_rate"), "true");
    EXPECT_LE(static_cast<double>(fs::file_size(folder / "capped.webm")), film * 1.05);
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"aac.mkv", "capped.webm", "copy.mp4"}));
}

// Ctrl-C (SIGINT to the whole job) or SIGTERM at a random moment: the
// encoder stops, no OUT and no scratch file remain, and the status tells
// which signal. A signal that comes after OUT was put in place finds the
// work done: status 0 and an OUT that fits.
TEST_F(FitRuns, InterruptionLeavesNothing) {
    ASSERT_TRUE(made_);
    std::mt19937 random(std::random_device{}());
    std::uniform_real_distribution<double> moment(0.05, 3.0);
    int stopped = 0;
    for (int i = 0; i < 4; ++i) {
        const int signal = i == 3 ? SIGTERM : SIGINT;
        const double after = moment(random);
        SCOPED_TRACE("signal " + std::to_string(signal) + " after " + std::to_string(after) + " s");
        const fs::path folder = root_ / ("interrupted-" + std::to_string(i));
        fs::create_directory(folder);
        fs::create_hard_link(root_ / "aac.mkv", folder / "aac.mkv");
        const Ran ran = Launch({kCalc, "fit", "aac.mkv", "--size", "0.12MB", "--output", "out.webm"}, folder, nullptr,
                            after, signal);
        if (ran.status == 0) {
            EXPECT_LE(fs::file_size(folder / "out.webm"), 120'000u);
            EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"aac.mkv", "out.webm"}));
            continue;
        }
        ++stopped;
        EXPECT_EQ(ran.status, 128 + signal) << ran.err;
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"aac.mkv"});
    }
    std::printf("interrupted: %d of 4 stopped before the end\n", stopped);
}

// ffmpeg missing from PATH, or failing: status 2, a message that names it
// (with the encoder's last lines), and nothing left.
TEST_F(FitRuns, MissingOrFailingEncoderIsNamed) {
    ASSERT_TRUE(made_);
    const fs::path folder = root_ / "no-encoder";
    fs::create_directory(folder);
    fs::create_hard_link(root_ / "aac.mkv", folder / "aac.mkv");
    const std::vector<std::string> argv = {kCalc, "fit", "aac.mkv", "--size", "0.12MB", "--output", "out.mp4"};

    const std::string nowhere = "/nonexistent";
    const Ran missing = Launch(argv, folder, &nowhere);
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("ffmpeg is not on PATH"), std::string::npos) << missing.err;

    // An ffmpeg that says what went wrong and stops, as a broken encoder does.
    const fs::path bin = root_ / "failing-bin";
    fs::create_directory(bin);
    std::ofstream(bin / "ffmpeg") << "#!/bin/sh\necho 'opening the encoder' >&2\necho 'Error: the encoder gave up (test)' >&2\nexit 1\n";
    fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
    const std::string failingPath = bin.string();
    const Ran failing = Launch(argv, folder, &failingPath);
    EXPECT_EQ(failing.status, 2);
    EXPECT_NE(failing.err.find("ffmpeg failed with status 1"), std::string::npos) << failing.err;
    EXPECT_NE(failing.err.find("Error: the encoder gave up (test)"), std::string::npos) << failing.err;
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"aac.mkv"});
}

// Limits the encoders cannot reach: VP9 cannot make three seconds of noise
// small enough for 5 kB, so no OUT appears, the status is 1 and the message
// says by how much the smallest file went over; MPEG-4 refuses a rate that
// low outright, and its own words are shown.
TEST_F(FitRuns, WhatCannotFitIsNotWritten) {
    ASSERT_TRUE(made_);
    const fs::path folder = root_ / "cannot";
    fs::create_directory(folder);
    fs::create_hard_link(root_ / "aac.mkv", folder / "aac.mkv");
    const Ran over = Launch({kCalc, "fit", "aac.mkv", "--size", "0.005MB", "--output", "out.webm", "--audio", "0"}, folder);
    EXPECT_EQ(over.status, 1) << over.err;
    EXPECT_TRUE(std::regex_search(over.err, std::regex("nothing fitted after 3 runs of pass 2: the smallest file was "
                                                       "\\d+ bytes \\(\\d+\\.\\d\\d %\\) over the limit")))
        << over.err;
    EXPECT_EQ(over.out, "");
    const Ran refused = Launch({kCalc, "fit", "aac.mkv", "--size", "0.02MB", "--output", "out.avi", "--audio", "0"}, folder);
    // The encoder's floor is a limit no encode reaches: "does not fit".
    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_NE(refused.err.find("does not fit"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("bitrate too low"), std::string::npos) << refused.err;
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"aac.mkv"});
}

// OUT is never written over without --force, and never when it is the film
// itself, however either is spelled; the same holds for --ffmpeg's commands,
// which also encode audio that the container does not take.
TEST_F(FitRuns, FilesAreSafe) {
    ASSERT_TRUE(made_);
    const fs::path folder = root_ / "safe";
    fs::create_directories(folder / "sub");
    fs::create_hard_link(root_ / "aac.mkv", folder / "aac.mkv");
    fs::create_hard_link(root_ / "aac.mkv", folder / "linked.mkv");
    std::ofstream(folder / "taken.mp4") << "keep me";
    struct Refused {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Refused> refused = {
        {{"fit", "aac.mkv", "--size", "0.12MB", "--output", "taken.mp4"}, "'taken.mp4' exists: give --force"},
        {{"fit", "aac.mkv", "--size", "0.12MB", "--output", "sub/../aac.mkv"}, "is the film itself"},
        {{"fit", "aac.mkv", "--size", "0.12MB", "--output", "linked.mkv", "--force"}, "is the film itself"},
        {{"--film", "aac.mkv", "--size", "0.12MB", "--output", "./linked.mkv", "--ffmpeg"}, "is the film itself"},
    };
    for (const Refused& r : refused) {
        std::vector<std::string> argv = {kCalc};
        argv.insert(argv.end(), r.args.begin(), r.args.end());
        const Ran ran = Launch(argv, folder);
        SCOPED_TRACE(r.args.back());
        EXPECT_EQ(ran.status, 2);
        EXPECT_NE(ran.err.find(r.says), std::string::npos) << ran.err;
        EXPECT_EQ(ran.out, "");
    }
    EXPECT_EQ(launched::Slurp(folder / "taken.mp4"), "keep me");
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"aac.mkv", "linked.mkv", "sub", "taken.mp4"}));

    // AAC into WebM is encoded as Opus in the printed commands; into MP4 it
    // is copied.
    const Ran webm = Launch({kCalc, "--film", "aac.mkv", "--size", "1MB", "--output", "x.webm", "--ffmpeg"}, folder);
    EXPECT_NE(webm.out.find(" -map 0:1 -c:1 libopus -b:1 1"), std::string::npos) << webm.out;
    EXPECT_EQ(webm.out.find("copy"), std::string::npos) << webm.out;
    const Ran mp4 = Launch({kCalc, "--film", "aac.mkv", "--size", "1MB", "--output", "x.mp4", "--ffmpeg"}, folder);
    EXPECT_NE(mp4.out.find(" -map 0:1 -c:1 copy -max_muxing_queue_size 4096 -movflags +faststart -f mp4 ./x.mp4\n"),
              std::string::npos) << mp4.out;
}

// The rate command warns, on standard error, of a rate that leaves too few
// bits per pixel, and keeps its result on standard output.
TEST(FewBits, RateCommandWarns) {
    const std::string here = fs::temp_directory_path().string();
    const Ran few = Launch({kCalc, "--size", "2MB", "--length", "0.75", "--audio", "128", "--frame", "1280x720",
                         "--fps", "25", "--si"},
                        here);
    EXPECT_EQ(few.status, 0);
    EXPECT_TRUE(std::regex_search(few.out, std::regex("^\\d+\n"))) << few.out;
    EXPECT_NE(few.err.find("bits per pixel, under 0.050 for x264"), std::string::npos) << few.err;
    const Ran enough = Launch({kCalc, "--size", "20MB", "--length", "0.75", "--audio", "128", "--frame", "1280x720",
                            "--fps", "25", "--si"},
                           here);
    EXPECT_EQ(enough.err, "");
}

}  // namespace
