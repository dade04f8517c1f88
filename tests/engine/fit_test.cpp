// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Fitting a film under a size limit: disc capacities, containers named or
// taken from a file name, the overhead a container adds, the margin, bits per
// pixel, and the rate for one more pass.

#include "velorata/fit.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

namespace fit = engine::fit;
using fit::Container;

const auto kCaseName = [](const auto& info) { return info.param.name; };

TEST(NamedTargets, ExactCapacitiesOfTheDiscStandards) {
    EXPECT_EQ(fit::namedTargetBytes("dvd"), 4'707'319'808ULL);
    EXPECT_EQ(fit::namedTargetBytes("dvd-dl"), 8'543'666'176ULL);
    EXPECT_EQ(fit::namedTargetBytes("bd"), 25'025'314'816ULL);
    EXPECT_EQ(fit::namedTargetBytes("bd-dl"), 50'050'629'632ULL);
    EXPECT_EQ(fit::namedTargetBytes("DVD"), std::nullopt);
    EXPECT_EQ(fit::namedTargetBytes("700"), std::nullopt);
}

struct FileNameCase {
    std::string name;
    std::string fileName;
    std::optional<Container> container;
};

class ContainerOfFileName : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(ContainerOfFileName, ReadsTheExtension) {
    EXPECT_EQ(fit::containerOfFileName(GetParam().fileName), GetParam().container);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ContainerOfFileName,
    ::testing::Values(FileNameCase{"Mp4", "film.mp4", Container::Mp4},
                      FileNameCase{"M4vIsMp4", "film.m4v", Container::Mp4},
                      FileNameCase{"UpperCase", "FILM.MKV", Container::Mkv},
                      FileNameCase{"Webm", "dir/a b.webm", Container::Webm},
                      FileNameCase{"Avi", "-x.avi", Container::Avi},
                      FileNameCase{"LastDotCounts", "film.avi.mp4", Container::Mp4},
                      FileNameCase{"DotInFolderOnly", "dir.mp4/film", std::nullopt},
                      FileNameCase{"NoExtension", "film", std::nullopt},
                      FileNameCase{"Unknown", "film.mov", std::nullopt},
                      FileNameCase{"BareExtension", ".mp4x", std::nullopt}),
    kCaseName);

TEST(Containers, NamesReadBack) {
    for (Container c : {Container::Mp4, Container::Mkv, Container::Webm, Container::Avi})
        EXPECT_EQ(fit::containerNamed(fit::containerName(c)), c);
    EXPECT_EQ(fit::containerNamed("MP4"), std::nullopt);
    EXPECT_EQ(fit::containerNamed("mov"), std::nullopt);
}

// Ten seconds at 25 fps with one AAC track at 48 kHz: 250 frames and 468.75
// audio packets.
TEST(Overhead, FixedPlusPerPacket) {
    const double packets = fit::packetsOf(10.0, 25.0, 1, fit::AudioCodec::Aac);
    EXPECT_DOUBLE_EQ(packets, 718.75);
    EXPECT_DOUBLE_EQ(fit::packetsOf(10.0, 25.0, 2, fit::AudioCodec::Opus), 1250.0);
    EXPECT_DOUBLE_EQ(fit::packetsOf(9.0, 25.0, 1, fit::AudioCodec::Mp3), 9 * 25 + 375.0);
    EXPECT_DOUBLE_EQ(fit::packetsOf(10.0, 25.0, 0, fit::AudioCodec::Aac), 250.0);
    for (Container c : {Container::Mp4, Container::Mkv, Container::Webm, Container::Avi}) {
        const fit::OverheadModel m = fit::overheadModel(c);
        EXPECT_GT(m.fixedBytes, 0.0);
        EXPECT_GT(m.bytesPerPacket, 0.0);
        EXPECT_DOUBLE_EQ(fit::overheadBytes(c, packets), m.fixedBytes + m.bytesPerPacket * packets);
    }
    // AVI's chunk headers and index entries cost more a packet than MKV's
    // block headers.
    EXPECT_GT(fit::overheadModel(Container::Avi).bytesPerPacket, fit::overheadModel(Container::Mkv).bytesPerPacket);
}

TEST(Margin, OnlyWithAContainer) {
    EXPECT_EQ(fit::defaultMarginPercent(std::nullopt), 0.0);
    for (Container c : {Container::Mp4, Container::Mkv, Container::Webm, Container::Avi}) {
        EXPECT_GT(fit::defaultMarginPercent(c), 0.0);
        EXPECT_LT(fit::defaultMarginPercent(c), 4.0);  // the fill the tests measure stays at 96 % or more
    }
    EXPECT_DOUBLE_EQ(fit::streamBytes(10'000'000, 2.5, 12'345), 9'750'000 - 12'345);
    EXPECT_DOUBLE_EQ(fit::streamBytes(10'000'000, 0, 0), 10'000'000);
    EXPECT_LT(fit::streamBytes(1'000, 0, 1'431), 0.0);
}

TEST(BitsPerPixel, RateOverPixelsAFrame) {
    // 1000 kbit/s over 640x360 at 25 fps: 10^6 / 5,760,000.
    EXPECT_DOUBLE_EQ(*fit::bitsPerPixel(1000, 640, 360, 25), 1e6 / 5.76e6);
    EXPECT_DOUBLE_EQ(*fit::bitsPerPixel(3000, 1920, 1080, 24000.0 / 1001), 3e6 * 1001 / (1920.0 * 1080 * 24000));
    EXPECT_EQ(fit::bitsPerPixel(1000, 0, 360, 25), std::nullopt);
    EXPECT_EQ(fit::bitsPerPixel(1000, 640, -1, 25), std::nullopt);
    EXPECT_EQ(fit::bitsPerPixel(1000, 640, 360, 0), std::nullopt);
}

// Asked 800 kbit/s, the encoder gave 8.2 MB of video in a 10 MB file: the
// 1.8 MB of audio and container stay, the video scales to fit 0.99 x 10 MB.
TEST(OneMorePass, ScalesOnlyTheVideo) {
    const auto rate = fit::correctedVideoKbits(800, 10'000'000, 8'200'000, 9'500'000, 0.99);
    ASSERT_TRUE(rate);
    EXPECT_DOUBLE_EQ(*rate, 800 * (0.99 * 9'500'000 - 1'800'000) / 8'200'000);
    // A file that is under grows.
    EXPECT_GT(*fit::correctedVideoKbits(800, 9'000'000, 7'000'000, 10'000'000, 0.99), 800);
    // No room left once the audio and the overhead are counted; no video.
    EXPECT_EQ(fit::correctedVideoKbits(800, 10'000'000, 1'000'000, 9'000'000, 1.0), std::nullopt);
    EXPECT_EQ(fit::correctedVideoKbits(800, 10'000'000, 0, 20'000'000, 1.0), std::nullopt);
}

TEST(AudioRate, LoweredOnlyWhenOverAThird) {
    // 128 of a 1000 kbit/s budget: kept.
    const fit::AudioRate kept = fit::audioRateFor(128, 1, 1000);
    EXPECT_FALSE(kept.lowered);
    EXPECT_DOUBLE_EQ(kept.kbits, 128);
    // 192 of 400: the highest step under 133.3 that is below 192.
    const fit::AudioRate lowered = fit::audioRateFor(192, 1, 400);
    EXPECT_TRUE(lowered.lowered);
    EXPECT_DOUBLE_EQ(lowered.kbits, 128);
    EXPECT_FALSE(lowered.mono);
    // Two tracks share the third.
    EXPECT_DOUBLE_EQ(fit::audioRateFor(128, 2, 400).kbits, 64);
    // A tiny budget: 32 kbit/s at most, one channel.
    const fit::AudioRate tiny = fit::audioRateFor(128, 1, 90);
    EXPECT_DOUBLE_EQ(tiny.kbits, 24);
    EXPECT_TRUE(tiny.mono);
    EXPECT_TRUE(fit::audioRateFor(128, 1, 100).mono);  // 32 fits a third of 100
}

TEST(Containers, TakeTheCodecsTheirMuxersWrite) {
    EXPECT_TRUE(fit::containerTakesAudio(Container::Mp4, "aac"));
    EXPECT_FALSE(fit::containerTakesAudio(Container::Mp4, "opus"));
    EXPECT_FALSE(fit::containerTakesAudio(Container::Webm, "aac"));
    EXPECT_TRUE(fit::containerTakesAudio(Container::Webm, "opus"));
    EXPECT_FALSE(fit::containerTakesAudio(Container::Avi, "aac"));
    EXPECT_TRUE(fit::containerTakesAudio(Container::Avi, "mp3"));
    EXPECT_TRUE(fit::containerTakesAudio(Container::Mkv, "opus"));
    EXPECT_TRUE(fit::containerTakesVideo(Container::Mp4, "h264"));
    EXPECT_FALSE(fit::containerTakesVideo(Container::Webm, "h264"));
    EXPECT_FALSE(fit::containerTakesVideo(Container::Avi, "vp9"));
    EXPECT_EQ(fit::audioCodecOf(Container::Mkv), fit::AudioCodec::Opus);
    EXPECT_EQ(fit::audioCodecOf(Container::Avi), fit::AudioCodec::Mp3);
}

// Pass 2 again closes in on the rate: never outside the rates known to go
// over and to fit, so that the runs do not swing over, under and over.
TEST(PassAgain, StaysInsideTheBracket) {
    // First run: 800 asked gave 10.2 MB for a 10 MB limit, 9 MB of it video.
    fit::Bracket bracket;
    bracket.overKbits = 800;
    bracket.overBytes = 10'200'000;
    const auto first = fit::nextVideoKbits(800, 10'200'000, 9'000'000, 10'000'000, 0.99, bracket);
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(*first, 800.0 * (9'900'000 - 1'200'000) / 9'000'000.0);
    // The second fitted at 85 % (an encoder that does not follow its rate):
    // the line through both runs, not the video's proportion.
    bracket.underKbits = *first;
    bracket.underBytes = 8'500'000;
    const auto second = fit::nextVideoKbits(*first, 8'500'000, 7'300'000, 10'000'000, 0.99, bracket);
    ASSERT_TRUE(second);
    EXPECT_NEAR(*second, *first + (9'900'000 - 8'500'000) * (800 - *first) / 1'700'000, 1e-9);
    EXPECT_GT(*second, *first);
    EXPECT_LT(*second, 800);
    // A correction that would leave the bracket takes its middle.
    fit::Bracket narrow;
    narrow.underKbits = 700;
    narrow.overKbits = 720;
    const auto middle = fit::nextVideoKbits(700, 9'000'000, 8'000'000, 10'000'000, 0.99, narrow);
    ASSERT_TRUE(middle);
    EXPECT_DOUBLE_EQ(*middle, 710);
    // A rate that went over and one below it that fitted cannot both be
    // right the other way round; and no room for video is no rate.
    fit::Bracket crossed;
    crossed.underKbits = 800;
    crossed.overKbits = 700;
    EXPECT_EQ(fit::nextVideoKbits(750, 9'000'000, 8'000'000, 10'000'000, 0.99, crossed), std::nullopt);
    EXPECT_EQ(fit::nextVideoKbits(800, 10'000'000, 1'000'000, 9'000'000, 1.0, {}), std::nullopt);
}

}  // namespace
