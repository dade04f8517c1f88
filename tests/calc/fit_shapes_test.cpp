// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// velorata-calc fit on films shaped like the ones people have (ShapeFilms.h):
// each OUT is read back with ffprobe and must play everywhere its container
// goes, keep what the film holds, keep the picture upright and its frames at
// their times, and never be a success that is not one. The films are made
// the first time a test asks for them, in one scratch folder; every fit runs
// in a folder of its own beside a link to its film, so that what is left
// there can be checked.

#include "ShapeFilms.h"

#include "LaunchedProgram.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace shape_films;

const std::string kCalc = VELORATA_CALC;
const std::string kShims = VELORATA_SHIMS;

struct Fitted {
    Ran ran;
    fs::path folder, out;
    QJsonObject last;   // the last JSON line: the result, or the error
    QJsonObject probe;  // OUT as ffprobe reads it; empty without OUT
    std::vector<QJsonObject> lines;
};

using launched::FilesIn;

class FitShapes : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        char scratch[] = "/tmp/velorata-fit-shapes-XXXXXX";
        if (::mkdtemp(scratch)) root_ = scratch;
    }
    static void TearDownTestSuite() {
        std::error_code error;
        if (!root_.empty() && !std::getenv("VELORATA_KEEP_ENCODES")) fs::remove_all(root_, error);
    }

protected:
    // The film, made on first use; a film that cannot be made fails the test
    // that asked for it.
    static fs::path Film(const std::string& name) {
        const fs::path path = root_ / "films" / name;
        if (!fs::exists(path)) {
            fs::create_directories(path.parent_path());
            Makers().at(name)(path.parent_path(), name);
        }
        return path;
    }

    // velorata-calc fit FILM --size SIZE --output OUTPUT --json OPTIONS, in
    // a folder of its own, with `env` over the environment.
    static Fitted Fit(const std::string& film, const std::string& output, const std::string& size,
                      const std::vector<std::string>& options = {}, const std::vector<std::string>& env = {}) {
        static int serial = 0;
        Fitted f;
        f.folder = root_ / ("fit-" + std::to_string(++serial));
        fs::create_directories(f.folder);
        fs::create_hard_link(Film(film), f.folder / film);
        std::vector<std::string> argv = {kCalc, "fit", film, "--size", size, "--output", output, "--json"};
        argv.insert(argv.end(), options.begin(), options.end());
        f.ran = Spawn(argv, f.folder, env);
        std::istringstream lines(f.ran.out);
        for (std::string line; std::getline(lines, line);) {
            const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
            if (!object.isEmpty()) f.lines.push_back(object);
        }
        if (!f.lines.empty()) f.last = f.lines.back();
        f.out = f.folder / output;
        if (fs::exists(f.out)) f.probe = Probe(f.out);
        return f;
    }

    static inline fs::path root_;
};

QJsonObject VideoOf(const Fitted& f) {
    const std::vector<QJsonObject> video = StreamsOf(f.probe, "video");
    return video.empty() ? QJsonObject{} : video.front();
}

std::string Describe(const Fitted& f) {
    return "status " + std::to_string(f.ran.status) + "\n" + f.ran.err + f.ran.out;
}

// --- a phone clip held upright --------------------------------------------

// Stored 320x180 and turned a quarter by the display matrix: OUT, as a
// player shows it (its own rotation applied), is 9:16 in square pixels,
// whether the turn is in the pixels or in OUT's matrix.
TEST_F(FitShapes, PortraitClipStaysUpright) {
    const QJsonObject source = StreamsOf(Probe(Film("portrait.mp4")), "video").at(0);
    ASSERT_EQ(std::abs(Rotation(source)), 90) << "the source is not turned";
    for (const std::string output : {"upright.mp4", "upright.mkv"}) {
        SCOPED_TRACE(output);
        const Fitted f = Fit("portrait.mp4", output, "0.15MB");
        EXPECT_EQ(f.ran.status, 0) << Describe(f);
        if (f.ran.status != 0) continue;
        const QJsonObject video = VideoOf(f);
        double width = video["width"].toDouble(), height = video["height"].toDouble();
        if (std::abs(Rotation(video)) % 180 == 90) std::swap(width, height);
        const std::string sar = Text(video["sample_aspect_ratio"]);
        EXPECT_TRUE(sar.empty() || sar == "1:1" || sar == "0:1") << "pixels of " << sar;
        EXPECT_LT(width, height) << width << "x" << height << " rotation " << Rotation(video);
        EXPECT_NEAR(width / height, 9.0 / 16.0, 0.02 * 9.0 / 16.0) << width << "x" << height;
    }
}

// --- plays everywhere -----------------------------------------------------

struct Playable {
    std::string name, film;
    std::vector<std::string> options;
    std::string codec, pixelFormat;
    std::set<std::string> profiles;
    std::string tag, transfer;  // empty: any
    std::optional<bool> toneMapped;
};

// 10-bit and 4:4:4 sources become 8-bit 4:2:0 in a profile every player
// decodes; HEVC in MP4 is tagged hvc1 (what Apple's players take); PQ is
// tone-mapped to BT.709 unless --keep-hdr keeps it, in 10-bit HEVC.
TEST_F(FitShapes, OutputPlaysEverywhere) {
    ASSERT_EQ(Text(StreamsOf(Probe(Film("pq.mkv")), "video").at(0)["color_transfer"]), "smpte2084");
    const std::vector<Playable> cases = {
        {"Hevc10ToX264", "hevc10.mkv", {}, "h264", "yuv420p", {"High", "Main"}, "", "", std::nullopt},
        {"H264444ToX264", "h264-444.mkv", {}, "h264", "yuv420p", {"High", "Main"}, "", "", std::nullopt},
        {"Hevc10ToX265", "hevc10.mkv", {"--codec", "x265"}, "hevc", "yuv420p", {"Main"}, "hvc1", "", std::nullopt},
        {"PqToneMapped", "pq.mkv", {}, "h264", "yuv420p", {"High", "Main"}, "", "bt709", true},
        {"PqKept",
         "pq.mkv",
         {"--keep-hdr", "--codec", "x265"},
         "hevc",
         "yuv420p10le",
         {"Main 10"},
         "hvc1",
         "smpte2084",
         false},
    };
    for (const Playable& c : cases) {
        SCOPED_TRACE(c.name);
        const Fitted f = Fit(c.film, "out.mp4", "0.2MB", c.options);
        EXPECT_EQ(f.ran.status, 0) << Describe(f);
        if (f.ran.status != 0) continue;
        const QJsonObject video = VideoOf(f);
        EXPECT_EQ(Text(video["codec_name"]), c.codec);
        EXPECT_EQ(Text(video["pix_fmt"]), c.pixelFormat);
        EXPECT_TRUE(c.profiles.contains(Text(video["profile"]))) << "profile " << Text(video["profile"]);
        if (!c.tag.empty()) {
            EXPECT_EQ(Text(video["codec_tag_string"]), c.tag);
        }
        if (!c.transfer.empty()) {
            EXPECT_EQ(Text(video["color_transfer"]), c.transfer);
        }
        if (c.toneMapped) {
            const QJsonValue mapped = f.last["video"].toObject()["tone_mapped"];
            EXPECT_TRUE(mapped.isBool()) << "no tone_mapped in the result";
            EXPECT_EQ(mapped.toBool(), *c.toneMapped);
        }
    }
}

// --- what the film holds --------------------------------------------------

struct Track {
    std::string codec, language, title;
};

std::vector<Track> TracksOf(const QJsonObject& probe, const std::string& type) {
    std::vector<Track> tracks;
    for (const QJsonObject& s : StreamsOf(probe, type)) {
        const QJsonObject tags = s["tags"].toObject();
        tracks.push_back({Text(s["codec_name"]), Text(tags["language"]), Text(tags["title"])});
    }
    return tracks;
}

std::vector<std::string> CodecsOf(const std::vector<Track>& tracks) {
    std::vector<std::string> codecs;
    for (const Track& t : tracks) codecs.push_back(t.codec);
    return codecs;
}

std::string LanguagesAndTitles(const std::vector<Track>& tracks) {
    std::string text;
    for (const Track& t : tracks) text += t.language + "/" + t.title + ";";
    return text;
}

class RichFilm : public FitShapes {
protected:
    void SetUp() override {
        const QJsonObject source = Probe(Film("rich.mkv"));
        ASSERT_EQ(CodecsOf(TracksOf(source, "audio")), (std::vector<std::string>{"aac", "ac3"}));
        ASSERT_EQ(CodecsOf(TracksOf(source, "subtitle")), (std::vector<std::string>{"subrip", "dvd_subtitle"}));
        ASSERT_EQ(StreamsOf(source, "cover").size(), 1u);
        ASSERT_EQ(source["chapters"].toArray().size(), 2);
    }
    static constexpr const char* kAudio = "eng/Stereo;fra/Surround 5.1;";
};

// Matroska takes everything: both tracks with their language and title, both
// subtitles, the cover, the chapters, the title.
TEST_F(RichFilm, MatroskaKeepsEverything) {
    const Fitted f = Fit("rich.mkv", "out.mkv", "0.25MB");
    ASSERT_EQ(f.ran.status, 0) << Describe(f);
    EXPECT_EQ(LanguagesAndTitles(TracksOf(f.probe, "audio")), kAudio);
    EXPECT_EQ(CodecsOf(TracksOf(f.probe, "subtitle")), (std::vector<std::string>{"subrip", "dvd_subtitle"}));
    EXPECT_EQ(StreamsOf(f.probe, "cover").size() + StreamsOf(f.probe, "attachment").size(), 1u);
    EXPECT_EQ(f.probe["chapters"].toArray().size(), 2);
    EXPECT_EQ(Text(f.probe["format"].toObject()["tags"].toObject()["title"]), "Shape film");
    const QJsonObject kept = f.last["kept"].toObject();
    EXPECT_EQ(kept["attachments"].toInt() + kept["covers"].toInt(), 1);
    EXPECT_EQ(kept["chapters"].toInt(), 2);
    EXPECT_EQ(kept["tags"].toBool(), true);
}

// MP4: AC-3 becomes AAC beside the AAC track, SubRip becomes mov_text, and
// the DVD subtitle, which no MP4 player shows, is named as dropped.
TEST_F(RichFilm, Mp4TakesWhatItCanAndNamesTheRest) {
    const Fitted f = Fit("rich.mkv", "out.mp4", "0.25MB");
    ASSERT_EQ(f.ran.status, 0) << Describe(f);
    const std::vector<Track> audio = TracksOf(f.probe, "audio");
    EXPECT_EQ(CodecsOf(audio), (std::vector<std::string>{"aac", "aac"}));
    EXPECT_EQ(audio.size() == 2 ? audio[0].language + audio[1].language : "", "engfra");
    EXPECT_EQ(CodecsOf(TracksOf(f.probe, "subtitle")), std::vector<std::string>{"mov_text"});
    EXPECT_EQ(f.probe["chapters"].toArray().size(), 2);
    const QJsonArray subtitles = f.last["subtitles"].toArray();
    ASSERT_EQ(subtitles.size(), 1) << Describe(f);
    EXPECT_EQ(Text(subtitles[0].toObject()["from"]), "subrip");
    const QJsonArray dropped = f.last["dropped"].toArray();
    ASSERT_EQ(dropped.size(), 1) << Describe(f);
    EXPECT_EQ(Text(dropped[0].toObject()["codec"]), "dvd_subtitle");
    EXPECT_EQ(Text(dropped[0].toObject()["kind"]), "subtitle");
    EXPECT_FALSE(Text(dropped[0].toObject()["why"]).empty());
}

// WebM: both tracks in Opus, the text subtitle in WebVTT.
TEST_F(RichFilm, WebmTakesOpusAndWebvtt) {
    const Fitted f = Fit("rich.mkv", "out.webm", "0.25MB");
    ASSERT_EQ(f.ran.status, 0) << Describe(f);
    EXPECT_EQ(CodecsOf(TracksOf(f.probe, "audio")), (std::vector<std::string>{"opus", "opus"}));
    EXPECT_EQ(LanguagesAndTitles(TracksOf(f.probe, "audio")), kAudio);
    EXPECT_EQ(CodecsOf(TracksOf(f.probe, "subtitle")), std::vector<std::string>{"webvtt"});
}

// One --audio for two tracks sets both: each re-encoded near 48 kbit/s, as
// the result says and as ffprobe measures.
TEST_F(RichFilm, OneAudioRateSetsEveryTrack) {
    const Fitted f = Fit("rich.mkv", "out.mp4", "0.25MB", {"--audio", "48"});
    ASSERT_EQ(f.ran.status, 0) << Describe(f);
    const QJsonArray reported = f.last["audio"].toArray();
    ASSERT_EQ(reported.size(), 2) << Describe(f);
    for (const QJsonValue& t : reported) {
        EXPECT_EQ(t.toObject()["copied"].toBool(true), false);
        EXPECT_NEAR(t.toObject()["kbits"].toDouble(), 48, 1);
    }
    const std::vector<QJsonObject> audio = StreamsOf(f.probe, "audio");
    ASSERT_EQ(audio.size(), 2u);
    for (const QJsonObject& a : audio) EXPECT_NEAR(Number(a["bit_rate"]) / 1000, 48, 48 * 0.2) << Text(a["codec_name"]);
}

// --- audio MP4 does not take ----------------------------------------------

// AC-3, FLAC and PCM from Matroska are AAC in MP4, never copied.
TEST_F(FitShapes, Mp4AudioIsAac) {
    for (const std::string film : {"ac3.mkv", "flac.mkv", "pcm.mkv"}) {
        SCOPED_TRACE(film);
        const Fitted f = Fit(film, "out.mp4", "0.3MB");
        EXPECT_EQ(f.ran.status, 0) << Describe(f);
        if (f.ran.status != 0) continue;
        EXPECT_EQ(CodecsOf(TracksOf(f.probe, "audio")), std::vector<std::string>{"aac"});
    }
}

// --- variable frame rate --------------------------------------------------

struct Intervals {
    double shortest = 0, longest = 0;
};

Intervals IntervalsOf(const std::vector<double>& times) {
    Intervals i{1e9, 0};
    for (std::size_t n = 1; n < times.size(); ++n) {
        i.shortest = std::min(i.shortest, times[n] - times[n - 1]);
        i.longest = std::max(i.longest, times[n] - times[n - 1]);
    }
    return i;
}

// 2 s at 30 fps then 2 s at 60: every frame is kept at its time (no frame
// made up or left out to reach one rate), and the result says so.
TEST_F(FitShapes, VariableFrameRateKeepsEveryFrame) {
    const std::vector<double> source = VideoTimes(Film("vfr.mp4"));
    ASSERT_EQ(source.size(), 180u);
    ASSERT_NEAR(IntervalsOf(source).shortest, 1.0 / 60, 0.002);
    ASSERT_NEAR(IntervalsOf(source).longest, 1.0 / 30, 0.002);

    const Fitted f = Fit("vfr.mp4", "out.mp4", "0.2MB");
    ASSERT_EQ(f.ran.status, 0) << Describe(f);
    EXPECT_NEAR(Number(VideoOf(f)["nb_read_packets"]), 180, 1);
    const Intervals out = IntervalsOf(VideoTimes(f.out));
    EXPECT_NEAR(out.shortest, 1.0 / 60, 0.002);
    EXPECT_NEAR(out.longest, 1.0 / 30, 0.002);
    const QJsonObject rate = f.last["video"].toObject()["frame_rate"].toObject();
    EXPECT_EQ(rate["variable"].toBool(false), true) << Describe(f);
    EXPECT_NEAR(rate["mean"].toDouble(), 45, 1);
    EXPECT_EQ(f.last["video"].toObject()["frames_out"].toInt(), f.last["video"].toObject()["frames_in"].toInt());
}

// --- the frame chosen by quality ------------------------------------------

// At a limit that leaves too few bits per pixel for 1280x720, a screen
// recording (flat, sharp) still looks best large, noise does not: the
// choice measured by SSIM keeps the recording's frame larger, and the
// chosen frame is the candidate with the best SSIM.
TEST_F(FitShapes, FrameIsChosenByQuality) {
    const Ran rate = Spawn(
        {kCalc, "--size", "0.6MB", "--length", "0.4", "--audio", "0", "--frame", "1280x720", "--fps", "10", "--si"});
    ASSERT_NE(rate.err.find("under 0.050 for x264"), std::string::npos) << "bits per pixel alone would not step down";

    // 24 s: samples worth their time.
    const Fitted screen = Fit("screen.mkv", "screen.mp4", "0.6MB");
    const Fitted noisy = Fit("noisy720.mkv", "noisy.mp4", "0.6MB");
    ASSERT_EQ(screen.ran.status, 0) << Describe(screen);
    ASSERT_EQ(noisy.ran.status, 0) << Describe(noisy);
    const QJsonObject screenVideo = screen.last["video"].toObject(), noisyVideo = noisy.last["video"].toObject();
    std::printf("frame chosen: screen %dx%d, noise %dx%d\n", screenVideo["width"].toInt(),
                screenVideo["height"].toInt(), noisyVideo["width"].toInt(), noisyVideo["height"].toInt());
    EXPECT_GT(screenVideo["width"].toInt(), noisyVideo["width"].toInt()) << Describe(noisy);
    EXPECT_EQ(VideoOf(screen)["width"].toInt(), screenVideo["width"].toInt());

    const QJsonObject choice = screenVideo["frame_choice"].toObject();
    EXPECT_EQ(Text(choice["method"]), "ssim") << Describe(screen);
    const QJsonArray candidates = choice["candidates"].toArray();
    ASSERT_GE(candidates.size(), 2) << Describe(screen);
    QJsonObject best = candidates[0].toObject();
    for (const QJsonValue& c : candidates) {
        EXPECT_GT(c.toObject()["ssim"].toDouble(), 0);
        if (c.toObject()["ssim"].toDouble() > best["ssim"].toDouble()) best = c.toObject();
    }
    EXPECT_EQ(best["width"].toInt(), screenVideo["width"].toInt());
    EXPECT_EQ(best["height"].toInt(), screenVideo["height"].toInt());
}

// --- a cut ----------------------------------------------------------------

struct Cut {
    std::vector<std::string> options;
    double start, seconds;
};

// OUT lasts what was asked, to a frame, and begins with the film's frame at
// the start: that frame matches OUT's first better than its neighbours a
// tenth of a second either side do.
TEST_F(FitShapes, CutStartsAtItsFrame) {
    const std::vector<Cut> cuts = {
        {{"--start", "2", "--end", "5"}, 2, 3},
        {{"--start", "0:00:01.000", "--duration", "2"}, 1, 2},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.options[1] + " " + c.options[2] + " " + c.options[3]);
        const Fitted f = Fit("cut.mkv", "cut.mp4", "0.3MB", c.options);
        EXPECT_EQ(f.ran.status, 0) << Describe(f);
        if (f.ran.status != 0) continue;
        EXPECT_NEAR(Number(VideoOf(f)["nb_read_packets"]), 25 * c.seconds, 1);
        // One frame either way, the frame itself included.
        EXPECT_NEAR(Number(f.probe["format"].toObject()["duration"]), c.seconds, 1.0 / 25 + 1e-3);
        Picture(f.out, f.folder / "first.png", "320x180");
        std::map<double, double> ssim;
        for (const double offset : {-0.1, 0.0, 0.1}) {
            const fs::path picture = f.folder / ("at" + std::to_string(offset) + ".png");
            Picture(f.folder / "cut.mkv", picture, "320x180", c.start + offset);
            ssim[offset] = Ssim(f.folder / "first.png", picture);
        }
        EXPECT_GT(ssim[0.0], ssim[-0.1]);
        EXPECT_GT(ssim[0.0], ssim[0.1]);
    }
}

// --- audio alone ----------------------------------------------------------

struct Song {
    std::string output, codec;
    bool cover;
};

// A song under the limit in every audio container, as long as the film, its
// cover kept where the container holds one; --no-video leaves a film's
// sound alone.
TEST_F(FitShapes, AudioAlone) {
    ASSERT_EQ(StreamsOf(Probe(Film("song.m4a")), "cover").size(), 1u);
    const std::vector<Song> songs = {{"out.m4a", "aac", true}, {"out.mp3", "mp3", true}, {"out.opus", "opus", false}};
    for (const Song& s : songs) {
        SCOPED_TRACE(s.output);
        const Fitted f = Fit("song.m4a", s.output, "0.06MB");
        EXPECT_EQ(f.ran.status, 0) << Describe(f);
        if (f.ran.status != 0) continue;
        EXPECT_LE(fs::file_size(f.out), 60'000u);
        EXPECT_NEAR(Number(f.probe["format"].toObject()["duration"]), 6, 0.1);
        EXPECT_EQ(CodecsOf(TracksOf(f.probe, "audio")), std::vector<std::string>{s.codec});
        EXPECT_EQ(StreamsOf(f.probe, "cover").size(), s.cover ? 1u : 0u);
        EXPECT_TRUE(StreamsOf(f.probe, "video").empty());
        EXPECT_TRUE(f.last.contains("video") && f.last["video"].isNull()) << Describe(f);
    }
    const Fitted sound = Fit("cut.mkv", "x.m4a", "0.06MB", {"--no-video"});
    ASSERT_EQ(sound.ran.status, 0) << Describe(sound);
    EXPECT_TRUE(StreamsOf(sound.probe, "video").empty());
    EXPECT_TRUE(StreamsOf(sound.probe, "cover").empty());
    EXPECT_EQ(CodecsOf(TracksOf(sound.probe, "audio")), std::vector<std::string>{"aac"});
}

// --- the MP4 index --------------------------------------------------------

bool IndexFirst(const fs::path& path) {
    const std::vector<std::string> boxes = TopLevelBoxes(path);
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov"),
               mdat = std::find(boxes.begin(), boxes.end(), "mdat");
    return moov != boxes.end() && mdat != boxes.end() && moov < mdat;
}

// An MP4 plays while it downloads only with its index (moov) before the
// media (mdat): encoded, copied, or audio alone. FFmpeg's own default,
// which the film was written with, is the other way round.
TEST_F(FitShapes, Mp4IndexComesFirst) {
    ASSERT_FALSE(IndexFirst(Film("portrait.mp4")));
    const std::vector<std::vector<std::string>> fits = {{"portrait.mp4", "encoded.mp4", "0.15MB"},
                                                        {"small.mkv", "copied.mp4", "0.4MB"},
                                                        {"song.m4a", "sound.m4a", "0.06MB"}};
    for (const auto& fit : fits) {
        SCOPED_TRACE(fit[1]);
        const Fitted f = Fit(fit[0], fit[1], fit[2]);
        EXPECT_EQ(f.ran.status, 0) << Describe(f);
        if (f.ran.status != 0) continue;
        EXPECT_TRUE(IndexFirst(f.out));
    }
}

// --- sizes ----------------------------------------------------------------

// Kilobytes are accepted however they are written; "K" alone is refused with
// the spelling to use; a limit no encode reaches says by how much it missed.
TEST_F(FitShapes, SizesAsPeopleWriteThem) {
    for (const std::string size : {"400KB", "0.4mb", "0.4 MB"}) {
        SCOPED_TRACE(size);
        const Fitted f = Fit("small.mkv", "out.mkv", size);
        EXPECT_EQ(f.ran.status, 0) << Describe(f);
        if (f.ran.status != 0) continue;
        EXPECT_EQ(f.last["target_bytes"].toDouble(), 400'000);
        EXPECT_LE(fs::file_size(f.out), 400'000u);
    }
    const Fitted k = Fit("small.mkv", "out.mkv", "400K");
    EXPECT_EQ(k.ran.status, 2);
    EXPECT_NE(k.ran.err.find("KB"), std::string::npos) << k.ran.err;
    EXPECT_FALSE(fs::exists(k.out));

    const Fitted tiny = Fit("small.mkv", "out.mkv", "0.003MB");
    EXPECT_EQ(tiny.ran.status, 1) << Describe(tiny);
    EXPECT_TRUE(std::regex_search(tiny.ran.err, std::regex("does not fit.*\\d+ bytes"))) << tiny.ran.err;
    EXPECT_EQ(Text(tiny.last["event"]), "error");
    EXPECT_EQ(tiny.last["status"].toInt(), 1);
    EXPECT_EQ(FilesIn(tiny.folder), std::vector<std::string>{"small.mkv"});
}

// --- never a wrong success ------------------------------------------------

// An ffmpeg that cuts every pass-2 file to one second: the files are small
// and would "fit", but they are not the film. Nothing is put in place,
// nothing is left, and every run is reported short.
TEST_F(FitShapes, ShortOutputIsNeverASuccess) {
    const fs::path bin = root_ / "shim-bin";
    fs::create_directories(bin);
    fs::copy_file(fs::path(kShims) / "ffmpeg", bin / "ffmpeg", fs::copy_options::overwrite_existing);
    fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
    const fs::path log = root_ / "shim.log";
    const Fitted f = Fit("ac3.mkv", "out.mp4", "0.1MB", {},
                         {"PATH=" + bin.string() + ":" + std::getenv("PATH"), "VELORATA_SHIM_LOG=" + log.string()});
    EXPECT_EQ(f.ran.status, 2) << Describe(f);
    EXPECT_FALSE(fs::exists(f.out));
    EXPECT_EQ(FilesIn(f.folder), std::vector<std::string>{"ac3.mkv"});
    // The message says what differed: its length against the film's.
    EXPECT_TRUE(std::regex_search(f.ran.err, std::regex("not the film planned \\(it lasts [0-9.]+ s, not [0-9.]+ s\\)")))
        << f.ran.err;

    const std::string shimmed = Slurp(log);
    const auto pass2Runs = static_cast<int>(std::count(shimmed.begin(), shimmed.end(), '\n'));
    ASSERT_GE(pass2Runs, 1) << "the shim saw no pass 2";
    QJsonArray runs;
    for (const QJsonObject& line : f.lines)
        if (line.contains("runs")) runs = line["runs"].toArray();
    EXPECT_EQ(runs.size(), pass2Runs) << Describe(f);
    for (const QJsonValue& r : runs) {
        EXPECT_EQ(Text(r.toObject()["pass"]), "2");
        EXPECT_EQ(Text(r.toObject()["result"]), "short");
    }
}

}  // namespace
