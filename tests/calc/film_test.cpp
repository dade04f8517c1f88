// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// readFilm() over films made here with FFmpeg's lavfi sources, one per
// container, against ffprobe's own count of their packets; then the inputs
// that are not films, each with the problem it must report.
//
// The program lies beside velorata-calc, so that readFilm() finds the film
// module there as velorata-calc does.
#include "FilmSamples.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "Film.h"

namespace {

using namespace velorata_calc;
using film_samples::Samples;

Film ReadOk(const std::variant<Film, FilmError>& result) {
    if (const auto* error = std::get_if<FilmError>(&result)) {
        ADD_FAILURE() << error->path << ": problem " << static_cast<int>(error->problem) << " " << error->detail;
        return {};
    }
    return std::get<Film>(result);
}

// ------------------------------------------------------------ real films

struct Made {
    const char* name;          // a file of Samples()
    const char* video;         // codec
    std::vector<const char*> audio;  // codecs, in stream order
    Source audioSource;        // where their rates come from unless counted
    friend void PrintTo(const Made& made, std::ostream* os) { *os << made.name; }
};

class ReadsFilm : public ::testing::TestWithParam<Made> {};

TEST_P(ReadsFilm, LengthFrameAndRatesAsMadeAndPacketsAsFfprobeCounts) {
    const Made& made = GetParam();
    const std::string path = Samples().path(made.name);
    const Film film = ReadOk(readFilm(path, Counting::Always));
    ASSERT_FALSE(film.streams.empty());

    EXPECT_EQ(film.path, path);
    EXPECT_EQ(film.secondsSource, Source::Header);
    EXPECT_NEAR(film.seconds, film_samples::kSeconds, 0.1);
    EXPECT_EQ(film.width, film_samples::kWidth);
    EXPECT_EQ(film.height, film_samples::kHeight);
    ASSERT_TRUE(film.fps);
    EXPECT_NEAR(*film.fps, film_samples::kFps, 1e-9);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(film.fileBytes, static_cast<std::uint64_t>(info.st_size));

    const auto probe = film_samples::ProbePackets(path);
    ASSERT_EQ(film.streams.size(), probe.bytes.size());
    std::vector<const char*> audio;
    for (const FilmStream& s : film.streams) {
        SCOPED_TRACE("stream " + std::to_string(s.index) + " " + s.codec);
        EXPECT_EQ(s.packetBytes, probe.bytes[static_cast<std::size_t>(s.index)]);
        EXPECT_EQ(s.packets, probe.packets[static_cast<std::size_t>(s.index)]);
        ASSERT_TRUE(s.kbits);
        // Stated by the header or counted, a rate is the stream's bytes over
        // the length, within what the container's rounding leaves.
        const double counted = static_cast<double>(s.packetBytes) * 8 / film.seconds / 1000;
        EXPECT_NEAR(*s.kbits, counted, counted * 0.06);
        if (s.kind == StreamKind::Video) {
            EXPECT_EQ(s.codec, made.video);
        }
        if (s.kind == StreamKind::Audio) {
            audio.push_back(s.codec.c_str());
            EXPECT_EQ(s.kbitsSource, made.audioSource);
        }
    }
    ASSERT_EQ(audio.size(), made.audio.size());
    for (std::size_t i = 0; i < audio.size(); ++i) EXPECT_STREQ(audio[i], made.audio[i]);
    EXPECT_EQ(film.packetBytes, probe.totalBytes);
    EXPECT_EQ(film.packets, probe.totalPackets);
    EXPECT_LT(film.packetBytes, film.fileBytes);
}

INSTANTIATE_TEST_SUITE_P(Containers, ReadsFilm,
                         ::testing::Values(Made{"film.mp4", "h264", {"aac", "aac"}, Source::Header},
                                           Made{"film.mkv", "h264", {"aac"}, Source::Packets},
                                           Made{"film.webm", "vp9", {"opus"}, Source::Packets},
                                           Made{"film.avi", "mpeg4", {"mp3"}, Source::Header}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             return name.substr(name.find('.') + 1);
                         });

// The two audio tracks of the MP4 were made at different rates, and each
// keeps its own.
TEST(ReadsFilmStreams, EachAudioTrackHasItsOwnRate) {
    const Film film = ReadOk(readFilm(Samples().path("film.mp4"), Counting::AsNeeded));
    ASSERT_EQ(film.streams.size(), 3u);
    ASSERT_TRUE(film.streams[1].kbits && film.streams[2].kbits);
    EXPECT_NEAR(*film.streams[1].kbits, film_samples::kAudioKbits[0], film_samples::kAudioKbits[0] * 0.1);
    EXPECT_NEAR(*film.streams[2].kbits, film_samples::kAudioKbits[1], film_samples::kAudioKbits[1] * 0.1);
}

// Only what the header leaves open is counted: the MP4 states every rate,
// the MKV none.
TEST(ReadsFilmStreams, CountsPacketsOnlyWhenAStreamStatesNoRate) {
    const Film mp4 = ReadOk(readFilm(Samples().path("film.mp4"), Counting::AsNeeded));
    EXPECT_EQ(mp4.packets, 0u);
    for (const FilmStream& s : mp4.streams) EXPECT_EQ(s.kbitsSource, Source::Header) << s.index;

    const Film mkv = ReadOk(readFilm(Samples().path("film.mkv"), Counting::AsNeeded));
    EXPECT_GT(mkv.packets, 0u);
    for (const FilmStream& s : mkv.streams) EXPECT_EQ(s.kbitsSource, Source::Packets) << s.index;
}

// An MKV written to a pipe states no length; its packets' timestamps give it.
TEST(ReadsFilmStreams, LengthOfAStreamedRecordingIsCounted) {
    const Film film = ReadOk(readFilm(Samples().path("streamed.mkv"), Counting::AsNeeded));
    EXPECT_EQ(film.secondsSource, Source::Packets);
    EXPECT_NEAR(film.seconds, film_samples::kSeconds, 0.1);
}

// The callback sees a fraction that only grows, ends at 1, and is called at
// most every quarter of a second; a slow callback must not multiply calls.
TEST(ReadsFilmStreams, ProgressGrowsToOneAFewTimesASecond) {
    std::vector<double> fractions;
    std::vector<std::chrono::steady_clock::time_point> times;
    const Progress progress = [&](double fraction) {
        fractions.push_back(fraction);
        times.push_back(std::chrono::steady_clock::now());
        if (fractions.size() == 1) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    ReadOk(readFilm(Samples().path("film.mkv"), Counting::Always, progress));
    ASSERT_GE(fractions.size(), 2u);
    EXPECT_EQ(fractions.back(), 1.0);
    for (std::size_t i = 1; i < fractions.size(); ++i) {
        EXPECT_GE(fractions[i], fractions[i - 1]);
        EXPECT_LE(fractions[i], 1.0);
    }
    EXPECT_GE(fractions.front(), 0.0);
    for (std::size_t i = 1; i + 1 < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], std::chrono::milliseconds(250));
}

// A name is a file's path whatever it holds: spaces, quotes, a leading dash,
// bytes that are not UTF-8, and words libavformat would take for a protocol.
class OddName : public ::testing::TestWithParam<std::string> {};

TEST_P(OddName, IsReadAsAFile) {
    const std::string path = Samples().path(GetParam());
    Samples().copy("film.mkv", GetParam());
    const Film film = ReadOk(readFilm(path, Counting::AsNeeded));
    EXPECT_EQ(film.path, path);
    EXPECT_EQ(film.width, film_samples::kWidth);
}

INSTANTIATE_TEST_SUITE_P(Names, OddName,
                         ::testing::Values("with spaces .mkv", "quote's \"double\".mkv", "-leading-dash.mkv",
                                           "not utf-8 \xff\xfe\xc3.mkv", "pipe:0", "concat:film.mp4|film.avi",
                                           "file:film.mkv", "subfile,,start,0,end,10,,:film.mkv", "$(touch x).mkv"));

// ------------------------------------------------------------ bad input

struct Bad {
    const char* what;
    std::string name;  // in Samples()'s folder, or absolute
    FilmProblem problem;
    friend void PrintTo(const Bad& bad, std::ostream* os) { *os << bad.what; }
};

class BadInput : public ::testing::TestWithParam<Bad> {};

// Each comes back as its problem, names the path, writes nothing, and returns
// (a FIFO without a writer must not block: ctest's time limit catches that).
TEST_P(BadInput, IsItsProblemAndWritesNothing) {
    const Bad& bad = GetParam();
    const std::string path = bad.name.front() == '/' ? bad.name : Samples().path(bad.name);
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    const auto result = readFilm(path, Counting::Always);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const auto* error = std::get_if<FilmError>(&result);
    ASSERT_NE(error, nullptr) << bad.what << " was read as a film";
    EXPECT_EQ(error->problem, bad.problem) << bad.what << ": " << error->detail;
    EXPECT_EQ(error->path, path);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadInput,
    ::testing::Values(Bad{"no such file", "absent.mp4", FilmProblem::Missing},
                      Bad{"a file taken for a folder", "text.txt/film.mp4", FilmProblem::Missing},
                      Bad{"a URL", "http://127.0.0.1:9/film.mp4", FilmProblem::Missing},
                      Bad{"a folder", "folder.mp4", FilmProblem::Unreadable},
                      Bad{"a FIFO without a writer", "fifo.mp4", FilmProblem::Unreadable},
                      Bad{"a device that never ends", "/dev/zero", FilmProblem::Unreadable},
                      Bad{"a text file", "text.txt", FilmProblem::NotAFilm},
                      Bad{"random bytes", "random.mp4", FilmProblem::NotAFilm},
                      Bad{"an empty file", "empty.mp4", FilmProblem::NotAFilm},
                      Bad{"an MP4 cut before its index", "truncated.mp4", FilmProblem::NotAFilm},
                      Bad{"a playlist naming a film", "playlist.m3u8", FilmProblem::NotAFilm},
                      Bad{"a concat script naming a film", "list.ffconcat", FilmProblem::NotAFilm},
                      Bad{"audio alone", "audio.m4a", FilmProblem::NoVideo},
                      Bad{"audio with its cover picture", "cover.mp3", FilmProblem::NoVideo},
                      Bad{"a raw H.264 stream, no timestamps", "raw.h264", FilmProblem::NoDuration},
                      Bad{"an MP4 without frames", "empty-track.mp4", FilmProblem::ZeroLength}),
    [](const auto& info) {
        std::string name;
        for (const char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// A file its reader may not open. Root reads any file, so as root the read
// runs in a child that has given up root.
TEST(BadInputPermissions, AFileWithoutReadPermissionIsUnreadable) {
    const std::string path = Samples().path("locked.mkv");
    Samples().copy("film.mkv", "locked.mkv");
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    const auto problemOf = [&] {
        const auto result = readFilm(path, Counting::AsNeeded);
        const auto* error = std::get_if<FilmError>(&result);
        return error ? static_cast<int>(error->problem) : -1;
    };
    if (::geteuid() != 0) {
        EXPECT_EQ(problemOf(), static_cast<int>(FilmProblem::Unreadable));
        return;
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // nobody, on Debian
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
        ::_exit(problemOf());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(FilmProblem::Unreadable));
}

}  // namespace
