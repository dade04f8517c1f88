// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The frame probe: the ssim summary read from ffmpeg's messages, the sample
// commands, the choice among the scores, and real probes on small films made
// here with lavfi sources: a lossless sample must score 1 through the whole
// pipeline (same frames on both sides, the source's filter on both), a sharp
// flat picture must keep its size, and noise must step down.

#include "Encoder.h"
#include "FrameProbe.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace velorata_calc;

// --- ssimOfLog -------------------------------------------------------------

struct LogCase {
    const char* name;
    std::string log;
    std::optional<double> ssim;
};

class SsimOfLog : public ::testing::TestWithParam<LogCase> {};

TEST_P(SsimOfLog, ReadsTheLastSummary) {
    const LogCase& c = GetParam();
    const std::optional<double> got = ssimOfLog(c.log, 0);
    ASSERT_EQ(got.has_value(), c.ssim.has_value()) << c.log;
    if (c.ssim) {
        EXPECT_DOUBLE_EQ(*got, *c.ssim);
    }
}

// The end of a real comparison's messages, as ffmpeg 5.1 writes them.
const std::string kTail =
    "Output #0, null, to 'pipe:':\n"
    "  Stream #0:0: Video: wrapped_avframe, yuv420p(progressive), 640x360 [SAR 1:1 DAR 16:9], q=2-31, 200 kb/s\n"
    "frame=   38 fps=0.0 q=-0.0 Lsize=N/A time=00:00:01.52 bitrate=N/A speed=1.92x    \n"
    "video:18kB audio:0kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: unknown\n";

INSTANTIATE_TEST_SUITE_P(
    Logs, SsimOfLog,
    ::testing::Values(
        LogCase{"Real", kTail + "[ssim@c0 @ 0x55753ff8a480] SSIM Y:0.971331 (15.426) U:0.986 (18.6) "
                                "V:0.987 (18.9) All:0.977512 (16.482011)\n",
                0.977512},
        LogCase{"Identical", kTail + "[ssim@c0 @ 0x5575] SSIM Y:1.000000 (inf) U:1.000000 (inf) "
                                     "V:1.000000 (inf) All:1.000000 (inf)\n",
                1.0},
        LogCase{"NoNewlineAtEnd", "[ssim@c0 @ 0x1] SSIM Y:0.5 (3.0) All:0.25", 0.25},
        LogCase{"CarriageReturns", "frame=1\r\n[ssim@c0 @ 0x1] SSIM Y:0.9 (10) All:0.875 (9.03)\r\n", 0.875},
        LogCase{"LaterLinesAfterIt", "[ssim@c0 @ 0x1] SSIM Y:0.9 (10) All:0.75 (6)\nExiting normally\n", 0.75},
        LogCase{"TwoSummariesTheLastCounts",
                "[ssim@c0 @ 0x1] SSIM Y:0.1 All:0.1 (0.4)\n[ssim@c0 @ 0x2] SSIM Y:0.6 All:0.625 (4)\n",
                0.625},
        LogCase{"NoSummary", kTail, std::nullopt},
        LogCase{"AnotherCandidatesOnly", "[ssim@c1 @ 0x1] SSIM Y:0.9 (10) All:0.75 (6)\n", std::nullopt},
        LogCase{"OursAmongOthers",
                "[ssim@c1 @ 0x1] SSIM Y:0.9 All:0.5 (3)\n[ssim@c0 @ 0x2] SSIM Y:0.9 All:0.625 (4)\n"
                "[ssim@c2 @ 0x3] SSIM Y:0.9 All:0.125 (1)\n",
                0.625},
        LogCase{"Empty", "", std::nullopt},
        LogCase{"AllOutsideASummary", "    title           : All:0.5 (3)\n", std::nullopt},
        LogCase{"NotANumber", "[ssim@c0 @ 0x1] SSIM Y:nan (nan) All:nan (nan)\n", std::nullopt},
        LogCase{"AboveOne", "[ssim@c0 @ 0x1] SSIM Y:1 All:1.5 (inf)\n", std::nullopt},
        LogCase{"Negative", "[ssim@c0 @ 0x1] SSIM Y:0 All:-0.2 (0)\n", std::nullopt},
        LogCase{"Cut", "[ssim@c0 @ 0x1] SSIM Y:0.9 (10) All:", std::nullopt},
        LogCase{"Junk", "[ssim@c0 @ 0x1] SSIM Y:0.9 (10) All:0.9x (10)\n", std::nullopt},
        LogCase{"GarbledLastSummary",
                "[ssim@c0 @ 0x1] SSIM Y:0.9 All:0.9 (10)\n[ssim@c0 @ 0x2] SSIM Y:0.9 All:\n",
                std::nullopt}),
    [](const ::testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

// --- probeCommands ---------------------------------------------------------

// A film whose name holds what a filter graph or an option parser would
// misread, sampled over a cut from 20 s to 30 s.
ProbeRequest cutRequest() {
    ProbeRequest r;
    r.ffmpeg = "/usr/bin/ffmpeg";
    r.input = "/films/-a,b;c [1]:x.mkv";
    r.folder = "/tmp/scratch";
    r.startSeconds = 20;
    r.filmSeconds = 10;
    r.videoKbits = 456.7;
    r.sourceFilter = "transpose=1";
    r.sourceWidth = 720;
    r.sourceHeight = 1280;
    r.encoderArgs = {"-c:v", "libx264", "-preset", "medium", "-pix_fmt", "yuv420p"};
    r.candidates = {{720, 1280}, {540, 960}, {360, 640}};
    return r;
}

std::string after(const std::vector<std::string>& args, const std::string& option, std::size_t nth = 0) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == option && nth-- == 0) return args[i + 1];
    return "(no " + option + ")";
}

std::ptrdiff_t at(const std::vector<std::string>& args, const std::string& word) {
    return std::find(args.begin(), args.end(), word) - args.begin();
}

TEST(ProbeCommands, SamplesAreCentredInTheCutAndSeekBeforeTheInput) {
    const ProbeRequest r = cutRequest();
    // Centres at 20 + 10 * (k + 0.5) / 3, each 1.5 s long.
    const char* starts[] = {"20.917", "24.250", "27.583"};
    for (int k = 0; k < 3; ++k) {
        const auto commands = probeCommands(r, k);
        ASSERT_EQ(commands.size(), 2u);
        for (const auto& args : commands) {
            EXPECT_EQ(args[0], "ffmpeg");
            EXPECT_EQ(after(args, "-ss"), starts[k]);
            EXPECT_EQ(after(args, "-t"), "1.500");
            // Fast seek: both before the film's -i.
            EXPECT_LT(at(args, "-ss"), at(args, r.input));
            EXPECT_LT(at(args, "-t"), at(args, r.input));
        }
    }
}

TEST(ProbeCommands, ShortPartsTakeFewerSamplesInsideThePart) {
    ProbeRequest r = cutRequest();
    r.filmSeconds = 2;  // room for one sample of 1.5 s: centred, from 20.25 s
    EXPECT_EQ(probeSampleCount(r), 1);
    EXPECT_EQ(after(probeCommands(r, 0)[0], "-ss"), "20.250");
    r.filmSeconds = 1;  // shorter than a sample: the whole part
    const auto encode = probeCommands(r, 0)[0];
    EXPECT_EQ(after(encode, "-ss"), "20.000");
    EXPECT_EQ(after(encode, "-t"), "1.000");
    r.filmSeconds = 100;
    EXPECT_EQ(probeSampleCount(r), 3);
}

TEST(ProbeCommands, TheFilmIsReadOnlyAfterDashIAndNowhereElse) {
    const ProbeRequest r = cutRequest();
    for (const auto& args : probeCommands(r, 1)) {
        EXPECT_EQ(after(args, "-i"), r.input);
        EXPECT_EQ(std::count(args.begin(), args.end(), r.input), 1);
        for (const std::string& a : args) {
            if (a != r.input) {
                EXPECT_EQ(a.find("x.mkv"), std::string::npos) << a;
            }
        }
    }
}

TEST(ProbeCommands, EncodesEveryCandidateAtTheRateThenScalesEachBackForSsim) {
    const ProbeRequest r = cutRequest();
    const auto commands = probeCommands(r, 2);
    const auto& encode = commands[0];
    const auto& compare = commands[1];

    // One decoding, split into a scaled branch for each candidate.
    EXPECT_EQ(after(encode, "-filter_complex"),
              "[0:v:0]transpose=1,split=3[s0][s1][s2];[s0]scale=720:1280:flags=bicubic[e0];"
              "[s1]scale=540:960:flags=bicubic[e1];[s2]scale=360:640:flags=bicubic[e2]");
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(after(encode, "-map", c), "[e" + std::to_string(c) + "]");
        EXPECT_EQ(after(encode, "-b:v", c), "456k");
        // The buffer after the encoder's arguments, so that it is the one used.
        EXPECT_EQ(after(encode, "-maxrate", c), "456k");
        EXPECT_EQ(after(encode, "-bufsize", c), "912k");
        EXPECT_EQ(after(encode, "-preset", c), "medium");
        EXPECT_EQ(after(encode, "-f", c), "nut");
    }
    EXPECT_GT(at(encode, "-maxrate"), at(encode, "medium"));
    EXPECT_EQ(encode.back(), "./probe-360x640-2.nut");

    // The samples are the inputs after the film; the film, through its
    // filter, is the reference at its own size for each named ssim.
    EXPECT_EQ(after(compare, "-i", 1), "./probe-720x1280-2.nut");
    EXPECT_EQ(after(compare, "-i", 3), "./probe-360x640-2.nut");
    EXPECT_EQ(after(compare, "-v"), "info");
    const std::string graph = after(compare, "-filter_complex");
    EXPECT_NE(graph.find("[0:v:0]transpose=1,format=yuv420p,setpts=PTS-STARTPTS,split=3[r0][r1][r2]"),
              std::string::npos) << graph;
    for (int c = 0; c < 3; ++c) {
        const std::string i = std::to_string(c);
        EXPECT_NE(graph.find("[" + std::to_string(c + 1) + ":v:0]scale=720:1280:flags=bicubic,format=yuv420p,"),
                  std::string::npos) << graph;
        EXPECT_NE(graph.find("[p" + i + "][r" + i + "]ssim@c" + i + "[v" + i + "]"), std::string::npos) << graph;
    }
    EXPECT_EQ(compare[compare.size() - 3], "-f");
    EXPECT_EQ(compare[compare.size() - 2], "null");
}

TEST(ProbeCommands, EachCandidateAndSampleWritesItsOwnFile) {
    const ProbeRequest r = cutRequest();
    std::vector<std::string> names;
    for (int k = 0; k < 3; ++k) {
        const auto encode = probeCommands(r, k)[0];
        for (std::size_t i = 0; i + 1 < encode.size(); ++i)
            if (encode[i] == "nut") names.push_back(encode[i + 1]);
    }
    EXPECT_EQ(names.size(), 9u);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

// --- bestFrame -------------------------------------------------------------

TEST(BestFrame, HighestScoreUnlessASmallerFrameIsWithinTheMargin) {
    EXPECT_EQ(bestFrame({}).width, 0);
    const ProbeFrame big{1280, 720}, mid{960, 540}, small{640, 360};
    // A clear winner, whatever its place in the list.
    EXPECT_EQ(bestFrame({{big, 0.90}, {mid, 0.93}, {small, 0.92}}).width, 960);
    EXPECT_EQ(bestFrame({{small, 0.95}, {big, 0.90}}).width, 640);
    EXPECT_EQ(bestFrame({{big, 0.96}, {mid, 0.95}, {small, 0.94}}).width, 1280);
    // Equal, or within the margin, the smaller wins wherever it is listed.
    EXPECT_EQ(bestFrame({{big, 0.95}, {small, 0.95}}).width, 640);
    EXPECT_EQ(bestFrame({{big, 0.95}, {small, 0.95 - kProbeMargin / 2}}).width, 640);
    EXPECT_EQ(bestFrame({{big, 0.95}, {mid, 0.95 - kProbeMargin / 2}, {small, 0.95 - 2 * kProbeMargin}}).width, 960);
    // Just outside it, the score wins.
    EXPECT_EQ(bestFrame({{big, 0.95}, {small, 0.95 - 2 * kProbeMargin}}).width, 1280);
}

// --- real probes (label encodes) -------------------------------------------

class RealProbe : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/velorata-probe-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder_ = name;
        const std::optional<std::string> ffmpeg = findOnPath("ffmpeg");
        ASSERT_TRUE(ffmpeg) << "ffmpeg is not on PATH";
        ffmpeg_ = *ffmpeg;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A lossless 320x180 film of 6 s at 10 frames a second from a lavfi source.
    std::string make(const std::string& name, const std::string& source) {
        const std::string path = folder_ + "/" + name + ".mkv";
        const Encoded e = runEncoder(ffmpeg_,
                                     {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                      source + ",format=yuv420p", "-c:v", "ffv1", path},
                                     folder_, {});
        EXPECT_EQ(e.status, 0) << e.lastLines;
        return path;
    }

    ProbeRequest request(const std::string& film, double kbits) {
        ProbeRequest r;
        r.ffmpeg = ffmpeg_;
        r.input = film;
        r.folder = folder_ + "/samples";
        fs::create_directory(r.folder);
        r.filmSeconds = 6;
        r.videoKbits = kbits;
        r.sourceWidth = 320;
        r.sourceHeight = 180;
        r.encoderArgs = {"-c:v", "libx264", "-preset", "medium", "-pix_fmt", "yuv420p"};
        r.candidates = {{320, 180}, {160, 90}};
        return r;
    }

    std::string folder_, ffmpeg_;
};

TEST_F(RealProbe, ALosslessSampleScoresOneThroughTheSourceFilter) {
    // Turned upright by the filter on both sides: a sample taken before it,
    // or a frame out of step (the picture moves every frame), scores below 1.
    ProbeRequest r = request(make("moving", "testsrc=size=320x180:rate=10:duration=6"), 100);
    r.sourceFilter = "transpose=1";
    r.sourceWidth = 180;
    r.sourceHeight = 320;
    r.encoderArgs = {"-c:v", "ffv1", "-pix_fmt", "yuv420p"};
    r.candidates = {{180, 320}};
    const auto scores = probeFrames(r);
    ASSERT_TRUE(scores);
    ASSERT_EQ(scores->size(), 1u);
    EXPECT_GT((*scores)[0].ssim, 0.99999);
}

// Measured at 12 kbit/s (x264 medium, 3 samples): the sharp picture 0.982 at
// 320x180 against 0.880 at 160x90; the noise 0.270 against 0.307.
TEST_F(RealProbe, SharpFlatPictureKeepsItsSizeNoiseStepsDown) {
    const auto screen = probeFrames(request(make("screen", "testsrc=size=320x180:rate=10:duration=6"), 12));
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->size(), 2u);
    EXPECT_EQ(bestFrame(*screen).width, 320) << (*screen)[0].ssim << " " << (*screen)[1].ssim;

    const auto noise = probeFrames(
        request(make("noise", "testsrc2=s=320x180:r=10:d=6,noise=alls=30:allf=t"), 12));
    ASSERT_TRUE(noise);
    EXPECT_EQ(bestFrame(*noise).width, 160) << (*noise)[0].ssim << " " << (*noise)[1].ssim;
}

TEST_F(RealProbe, AFailingRunGivesNothing) {
    const std::string film = make("short", "testsrc=size=320x180:rate=10:duration=6");
    ProbeRequest r = request(film, 50);
    r.encoderArgs = {"-c:v", "no-such-encoder"};
    EXPECT_FALSE(probeFrames(r));
    r = request(film, 50);
    r.input = folder_ + "/missing.mkv";
    EXPECT_FALSE(probeFrames(r));
    r = request(film, 50);
    r.input = "relative.mkv";  // read by the scratch folder's path: refused
    EXPECT_FALSE(probeFrames(r));
}

}  // namespace
