// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// readFilm() over films made here with FFmpeg's lavfi sources, one per
// container, against ffprobe's own count of their packets; what it reads of
// the picture, the tracks and the container for a faithful re-encode; then
// the inputs that are not films, each with the problem it must report.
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

// ------------------------------------------------------------ what a re-encode keeps

const FilmStream* FirstOf(const Film& film, StreamKind kind) {
    for (const FilmStream& s : film.streams)
        if (s.kind == kind) return &s;
    return nullptr;
}

struct Picture {
    const char* name;
    int rotation;            // clockwise, to show it upright
    const char* pixelFormat;
    int bitDepth;
    int chromaWidthShift, chromaHeightShift;
    int sarNum, sarDen;
    const char* transfer;
    const char* primaries;
    const char* matrix;
    bool variableFrameRate;
    friend void PrintTo(const Picture& picture, std::ostream* os) { *os << picture.name; }
};

class ReadsPicture : public ::testing::TestWithParam<Picture> {};

// The first video stream as made, and as ffprobe reads it where ffprobe has
// its own word: its display matrix turns counterclockwise, ours clockwise.
TEST_P(ReadsPicture, AsMadeAndAsFfprobeSees) {
    const Picture& made = GetParam();
    const std::string path = Samples().path(made.name);
    const Film film = ReadOk(readFilm(path, Counting::Always));
    const FilmStream* video = FirstOf(film, StreamKind::Video);
    ASSERT_NE(video, nullptr);
    std::map<std::string, std::string> probe = film_samples::ProbeVideo(path);

    EXPECT_EQ(video->width, 160);
    EXPECT_EQ(video->height, 90);
    EXPECT_EQ(video->rotation, made.rotation);
    const std::string probed = probe["rotation"];
    EXPECT_EQ(video->rotation, ((probed.empty() ? 0 : -std::stoi(probed)) + 360) % 360) << "ffprobe: " << probed;
    EXPECT_EQ(video->pixelFormat, made.pixelFormat);
    EXPECT_EQ(video->pixelFormat, probe["pix_fmt"]);
    EXPECT_EQ(video->bitDepth, made.bitDepth);
    EXPECT_EQ(video->chromaWidthShift, made.chromaWidthShift);
    EXPECT_EQ(video->chromaHeightShift, made.chromaHeightShift);
    EXPECT_EQ(std::to_string(video->sarNum) + ":" + std::to_string(video->sarDen), probe["sample_aspect_ratio"]);
    EXPECT_EQ(video->sarNum, made.sarNum);
    EXPECT_EQ(video->sarDen, made.sarDen);
    EXPECT_EQ(video->transfer, made.transfer);
    EXPECT_EQ(video->primaries, made.primaries);
    EXPECT_EQ(video->matrix, made.matrix);
    EXPECT_EQ(video->variableFrameRate, made.variableFrameRate);
    EXPECT_EQ(std::to_string(video->frames), probe["nb_read_packets"]);
    EXPECT_GT(video->frames, 20u);
    const std::string rate = probe["r_frame_rate"];
    ASSERT_TRUE(video->frameRate);
    EXPECT_NEAR(*video->frameRate, std::stod(rate) / std::stod(rate.substr(rate.find('/') + 1)), 1e-9) << rate;
}

INSTANTIATE_TEST_SUITE_P(
    Films, ReadsPicture,
    ::testing::Values(Picture{"plain.mp4", 0, "yuv420p", 8, 1, 1, 1, 1, "", "", "", false},
                      Picture{"rotate90.mp4", 270, "yuv420p", 8, 1, 1, 1, 1, "", "", "", false},
                      Picture{"rotate270.mp4", 90, "yuv420p", 8, 1, 1, 1, 1, "", "", "", false},
                      Picture{"hevc10.mp4", 0, "yuv420p10le", 10, 1, 1, 1, 1, "", "", "", false},
                      Picture{"pq.mkv", 0, "yuv420p", 8, 1, 1, 1, 1, "smpte2084", "bt2020", "bt2020nc", false},
                      Picture{"anamorphic.mkv", 0, "yuv420p", 8, 1, 1, 64, 45, "", "", "", false},
                      Picture{"yuv444.mkv", 0, "yuv444p", 8, 0, 0, 1, 1, "", "", "", false},
                      Picture{"yuv422.mkv", 0, "yuv422p", 8, 1, 0, 1, 1, "", "", "", false},
                      Picture{"vfr.mkv", 0, "yuv420p", 8, 1, 1, 1, 1, "", "", "", true},
                      Picture{"vfr.mp4", 0, "yuv420p", 8, 1, 1, 1, 1, "", "", "", true},
                      Picture{"ntsc.mkv", 0, "yuv420p", 8, 1, 1, 1, 1, "", "", "", false},
                      Picture{"film.webm", 0, "yuv420p", 8, 1, 1, 1, 1, "", "", "", false},
                      Picture{"film.avi", 0, "yuv420p", 8, 1, 1, 1, 1, "", "", "", false}),
    [](const auto& info) {
        std::string name;
        for (const char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// Every kind of stream in one MKV, in the file's order, each with what tells
// it from its neighbours.
TEST(ReadsTracks, EachKindWithItsLanguageTitleAndShape) {
    const Film film = ReadOk(readFilm(Samples().path("tracks.mkv"), Counting::Always));
    std::vector<StreamKind> kinds;
    for (const FilmStream& s : film.streams) kinds.push_back(s.kind);
    ASSERT_EQ(kinds, (std::vector{StreamKind::Video, StreamKind::Audio, StreamKind::Audio, StreamKind::Subtitle,
                                  StreamKind::Subtitle, StreamKind::Cover, StreamKind::Attachment}));
    const FilmStream& commentary = film.streams[1];
    EXPECT_EQ(commentary.language, "eng");
    EXPECT_EQ(commentary.title, "Commentary");
    EXPECT_TRUE(commentary.isDefault);
    EXPECT_EQ(commentary.channels, 2);
    EXPECT_EQ(commentary.sampleRate, 48000);
    const FilmStream& second = film.streams[2];
    EXPECT_EQ(second.language, "ita");
    EXPECT_EQ(second.title, "");
    EXPECT_FALSE(second.isDefault);
    EXPECT_EQ(second.channels, 1);
    EXPECT_EQ(second.sampleRate, 44100);

    EXPECT_EQ(film.streams[3].codec, "subrip");
    EXPECT_EQ(film.streams[3].language, "ita");
    EXPECT_FALSE(film.streams[3].bitmap);
    EXPECT_EQ(film.streams[4].codec, "hdmv_pgs_subtitle");
    EXPECT_TRUE(film.streams[4].bitmap);
    // The cover is a picture, not the film's frame.
    EXPECT_EQ(film.streams[5].codec, "mjpeg");
    EXPECT_EQ(film.streams[5].width, 32);
    EXPECT_EQ(film.streams[5].height, 32);
    EXPECT_EQ(film.width, 160);
    EXPECT_EQ(film.streams[6].codec, "ttf");
    // Only the film's own video and audio make its rates.
    EXPECT_TRUE(film.streams[0].kbits && film.streams[1].kbits && film.streams[2].kbits);
    for (std::size_t i = 3; i < film.streams.size(); ++i) EXPECT_FALSE(film.streams[i].kbits) << i;
}

// Audio with no video is a film of its length: a frame it does not have is
// unset, and a cover picture is no video.
TEST(ReadsTracks, AudioAloneIsAFilmWithoutAFrame) {
    for (const char* name : {"audio.m4a", "cover.mp3"}) {
        SCOPED_TRACE(name);
        const Film film = ReadOk(readFilm(Samples().path(name), Counting::Always));
        EXPECT_NEAR(film.seconds, film_samples::kSeconds, 0.1);
        EXPECT_FALSE(film.width || film.height || film.fps);
        EXPECT_EQ(FirstOf(film, StreamKind::Video), nullptr);
        const FilmStream* audio = FirstOf(film, StreamKind::Audio);
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->channels, 1);
        EXPECT_EQ(audio->sampleRate, 48000);
        ASSERT_TRUE(audio->kbits);
        EXPECT_GT(*audio->kbits, 0);
    }
    const Film song = ReadOk(readFilm(Samples().path("cover.mp3"), Counting::AsNeeded));
    const FilmStream* cover = FirstOf(song, StreamKind::Cover);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->width, 64);
}

struct Container {
    const char* name;
    int chapters;
    bool tags;
    double startSeconds;
    friend void PrintTo(const Container& container, std::ostream* os) { *os << container.name; }
};

class ReadsContainer : public ::testing::TestWithParam<Container> {};

// What the container holds beside its streams. The tags every muxer writes
// (the encoder, MP4's brands) are none of the film's own.
TEST_P(ReadsContainer, ChaptersTagsAndStart) {
    const Container& made = GetParam();
    const Film film = ReadOk(readFilm(Samples().path(made.name), Counting::AsNeeded));
    EXPECT_EQ(film.chapters, made.chapters);
    EXPECT_EQ(film.tags, made.tags);
    EXPECT_NEAR(film.startSeconds, made.startSeconds, 0.01);
    const FilmStream* video = FirstOf(film, StreamKind::Video);
    ASSERT_NE(video, nullptr);
    EXPECT_NEAR(video->startSeconds, made.startSeconds, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Films, ReadsContainer,
                         ::testing::Values(Container{"film.mp4", 0, false, 0}, Container{"film.mkv", 0, false, 0},
                                           Container{"film.avi", 0, false, 0}, Container{"chapters.mp4", 2, true, 0},
                                           Container{"offset.mkv", 0, false, 2}),
                         [](const auto& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// velorata-calc's computation and check are of a video's rate: a film of
// audio alone is refused as it was before readFilm() read it. The check's
// JSON names every stream's kind and what a re-encode needs of it.
TEST(VelorataCalcFilm, AudioAloneIsRefusedAndStreamsAreInTheJson) {
    const std::string audio = Samples().path("audio.m4a");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--film", audio, "--disc", "700"}, {"check", audio, "--size", "8MB"}}) {
        SCOPED_TRACE(args.front());
        std::vector<std::string> argv = {VELORATA_CALC};
        argv.insert(argv.end(), args.begin(), args.end());
        const film_samples::Ran ran = film_samples::RunForStatus(argv, {}, true);
        EXPECT_EQ(ran.status, 2);
        EXPECT_EQ(ran.output, "velorata-calc: '" + audio + "': no video stream\n");
    }

    const film_samples::Ran check = film_samples::RunForStatus(
        {"env", "LC_ALL=C", VELORATA_CALC, "check", Samples().path("tracks.mkv"), "--size", "8MB", "--json"});
    EXPECT_EQ(check.status, 0);
    const std::string& json = check.output;
    std::size_t at = 0;
    for (const char* kind : {"video", "audio", "audio", "subtitle", "subtitle", "cover", "attachment"}) {
        at = json.find(std::string("\"kind\": \"") + kind + "\"", at);
        ASSERT_NE(at, std::string::npos) << kind << " in order in\n" << json;
        ++at;
    }
    for (const char* fragment :
         {"\"width\": 160, \"height\": 90, \"sar\": \"1:1\", \"rotation\": 0, \"pixel_format\": \"yuv420p\", "
          "\"bit_depth\": 8, \"transfer\": \"\", \"frames\": 25, \"variable_frame_rate\": false}",
          "\"channels\": 2, \"sample_rate\": 48000, \"language\": \"eng\", \"title\": \"Commentary\"}",
          "\"channels\": 1, \"sample_rate\": 44100, \"language\": \"ita\"}"})
        EXPECT_NE(json.find(fragment), std::string::npos) << fragment << " in\n" << json;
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
                      Bad{"subtitles alone", "subs.srt", FilmProblem::NoStreams},
                      Bad{"picture subtitles alone", "subs.sup", FilmProblem::NoStreams},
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
