// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The plan of an encode from a film and a command line, and the ffmpeg
// arguments made of it: tables of films as libavformat describes them
// against the plan each must give. No file is read and nothing is run.
#include "EncodePlan.h"
#include "FfmpegArguments.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace velorata_calc;
namespace fit = engine::fit;

// The 250 frames at 25 fps last 10 s, the length FilmOf gives each film, so `bytes` spread over 10
// s is the picture's rate: 15,000,000 bytes are 12 Mbit/s. A test that changes one of these
// figures must keep the others in step, unless the mismatch is its point.
FilmStream Video(int width, int height, std::uint64_t bytes) {
    FilmStream s;
    s.kind = StreamKind::Video;
    s.codec = "h264";
    s.width = width;
    s.height = height;
    s.pixelFormat = "yuv420p";
    s.packetBytes = bytes;
    s.frames = 250;
    s.frameRate = 25;
    return s;
}

// The size follows from the rate over the same 10 s: 128 kbit/s gives 128 * 1000 / 8 * 10 =
// 160,000 bytes.
FilmStream Audio(const std::string& codec, double kbits, int channels = 2) {
    FilmStream s;
    s.kind = StreamKind::Audio;
    s.codec = codec;
    s.kbits = kbits;
    s.channels = channels;
    s.packetBytes = static_cast<std::uint64_t>(kbits * 1000 / 8 * 10);
    return s;
}

// Subtitles, covers and attachments all get the same token 2000 bytes. `bitmap` separates picture
// subtitles from text ones, which the Streams test expects to be treated differently.
FilmStream Other(StreamKind kind, const std::string& codec, bool bitmap = false) {
    FilmStream s;
    s.kind = kind;
    s.codec = codec;
    s.bitmap = bitmap;
    s.packetBytes = 2000;
    return s;
}

// A 10 s film of the streams given, in that order, 25 fps, 20 MB.
Film FilmOf(std::vector<FilmStream> streams) {
    // The file size is fixed and is not the sum of the streams, so a limit above 20,000,000 bytes
    // is one the film already meets, whatever it is given to hold.
    Film film;
    film.seconds = 10;
    film.fps = 25;
    film.fileBytes = 20'000'000;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        // The index is the position in the list, which is what lets the tests expect "-map 0:N"
        // for the Nth stream given, counted from 0.
        streams[i].index = static_cast<int>(i);
        // A width of 0 means that no picture has been seen yet, so the first video stream sets the
        // film's frame and later ones leave it alone. A cover is of another kind and does not
        // count.
        if (streams[i].kind == StreamKind::Video && !film.width) {
            film.width = streams[i].width;
            film.height = streams[i].height;
        }
    }
    film.streams = std::move(streams);
    return film;
}

Options FitTo(fit::Container container, double bytes) {
    Options options;
    options.mode = Mode::Fit;
    options.container = container;
    // The codec is filled in from the container here, so a test that wants another one must set it
    // afterwards, as the Pictures test does.
    options.codec = defaultCodec(container);
    options.targetBytes = bytes;
    return options;
}

// ASSERT macros return nothing and so cannot be used in a function with a result. ADD_FAILURE
// marks the running test as failed, and an empty plan goes back to the caller. Tests that expect a
// failure call planEncode themselves.
EncodePlan PlanOk(const Options& options, const Film& film) {
    auto planned = planEncode(options, film);
    if (auto* failure = std::get_if<PlanFailure>(&planned)) {
        ADD_FAILURE() << "no plan: problem " << static_cast<int>(failure->problem);
        return {};
    }
    return std::get<EncodePlan>(planned);
}

// The run must appear as neighbours in this order, so an option is matched together with its own
// value and not with the same value elsewhere in the list.
bool Has(const std::vector<std::string>& args, const std::vector<std::string>& run) {
    return std::search(args.begin(), args.end(), run.begin(), run.end()) != args.end();
}

// ------------------------------------------------------------------ the frame

struct FrameCase {
    // Becomes the test's name through the lambda below, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    int width, height, sarNum, sarDen, rotation;
    // Over 10 s, 1.5e6 bytes are 1.2 Mbit/s. At X264's floor of 0.05 bits per pixel and 25 fps,
    // 1920x1080 needs 2.59 Mbit/s and 1280x720 needs 1.15, which is why portrait_stepped lands on
    // the latter.
    double limitBytes;
    // `shown` is the film's size after rotation and with square pixels, `frame` the size that is
    // encoded. A 720x576 film with 64:45 pixels is shown 720 * 64 / 45 = 1024 wide.
    FrameSize shown, frame;
    int sarOut;  // 1 for square pixels, else the film's numerator kept
};

// Carries only the parameter type. The instantiated suite is called Films/Frames, so the plain
// TESTs named Frames form a suite of their own.
class Frames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(Frames, ShownUprightSquareAndStepsDownKeepingTheShape) {
    const FrameCase& c = GetParam();
    FilmStream v = Video(c.width, c.height, 19'000'000);
    v.sarNum = c.sarNum;
    v.sarDen = c.sarDen;
    v.rotation = c.rotation;
    const EncodePlan plan = PlanOk(FitTo(fit::Container::Mp4, c.limitBytes), FilmOf({v}));
    ASSERT_TRUE(plan.video);
    EXPECT_EQ(plan.video->shown, c.shown);
    EXPECT_EQ(plan.video->frame, c.frame);
    EXPECT_EQ(plan.video->sarNum, c.sarOut);
    const std::string filter = videoFilter(*plan.video);
    // The slash closes the number, so that an expected 1 does not also match a numerator such as
    // 16.
    EXPECT_NE(filter.find("setsar=" + std::to_string(c.sarOut) + "/"), std::string::npos) << filter;
    // The measured choice is offered only where the floor stepped down, the film's own size first.
    if (plan.video->method == FrameMethod::BitsPerPixel) {
        // Must stop the test when it fails, because front() and back() need a filled list. Two is
        // the least there can be: the film's own size and the smaller one chosen.
        ASSERT_GE(plan.video->candidates.size(), 2u);
        EXPECT_EQ(plan.video->candidates.front(), plan.video->shown);
        EXPECT_EQ(plan.video->candidates.back(), plan.video->frame);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Films, Frames,
    ::testing::Values(
        // 10 s at 20 MB: 16 Mbit/s, every frame keeps its size.
        FrameCase{"landscape_kept", 1920, 1080, 1, 1, 0, 20e6, {1920, 1080}, {1920, 1080}, 1},
        // A phone's portrait clip: coded landscape, shown upright, stepped down by its short side.
        FrameCase{"portrait_stepped", 1920, 1080, 1, 1, 90, 1.5e6, {1080, 1920}, {720, 1280}, 1},
        FrameCase{"portrait_kept", 1920, 1080, 1, 1, 270, 20e6, {1080, 1920}, {1080, 1920}, 1},
        // 854 wide: the step keeps square pixels, not 1280:1281.
        FrameCase{"odd_width", 854, 480, 1, 1, 0, 0.6e6, {854, 480}, {640, 360}, 1},
        // A 16:9 PAL DVD keeps its frame and pixels at its own size...
        FrameCase{"anamorphic_kept", 720, 576, 64, 45, 0, 20e6, {1024, 576}, {720, 576}, 64},
        // ... and is shown square when stepped down.
        FrameCase{"anamorphic_stepped", 720, 576, 64, 45, 0, 0.9e6, {1024, 576}, {960, 540}, 1},
        // Nothing reaches the floor: the smallest step; a film already that small keeps its frame.
        FrameCase{"nothing_is_enough", 1920, 1080, 1, 1, 0, 30e3, {1920, 1080}, {426, 240}, 1},
        FrameCase{"small_film_kept", 320, 180, 1, 1, 0, 30e3, {320, 180}, {320, 180}, 1}),
    [](const auto& info) { return info.param.name; });

// Only X264's floor is pinned to a figure, and the other codecs are merely ordered around it.
// Changing the 0.05 shifts the limits at which a frame steps down: 854x480 at 25 fps needs 512
// kbit/s, just above the 480 that odd_width allows.
TEST(Frames, FloorsAreTheEncodersOwn) {
    // Newer encoders need fewer bits for the same picture; MPEG-4 Part 2 more.
    EXPECT_DOUBLE_EQ(videoCodec(Codec::X264).bitsPerPixelFloor, 0.05);
    EXPECT_LT(videoCodec(Codec::Vp9).bitsPerPixelFloor, videoCodec(Codec::X264).bitsPerPixelFloor);
    EXPECT_LT(videoCodec(Codec::Av1).bitsPerPixelFloor, videoCodec(Codec::X265).bitsPerPixelFloor);
    EXPECT_GT(videoCodec(Codec::Mpeg4).bitsPerPixelFloor, videoCodec(Codec::X264).bitsPerPixelFloor);
}

TEST(Frames, MaxHeightCapsTheShortSideAndFrameIsAsGiven) {
    // At 16 Mbit/s the limit alone would leave 1920x1080 as it is, so any smaller frame below
    // comes from the options.
    Options options = FitTo(fit::Container::Mp4, 20e6);
    options.maxHeight = 720;
    FilmStream v = Video(1920, 1080, 19'000'000);
    EXPECT_EQ(PlanOk(options, FilmOf({v})).video->frame, (FrameSize{1280, 720}));
    v.rotation = 90;
    EXPECT_EQ(PlanOk(options, FilmOf({v})).video->frame, (FrameSize{720, 1280}));
    // The film is still turned upright and the height cap still set, yet the landscape 800x448 is
    // expected untouched: a given frame is neither rotated nor fitted to the film's shape.
    options.width = 800;
    options.height = 448;
    EXPECT_EQ(PlanOk(options, FilmOf({v})).video->frame, (FrameSize{800, 448}));
    EXPECT_EQ(PlanOk(options, FilmOf({v})).video->method, FrameMethod::Given);
}

// --------------------------------------------------------------- the picture

struct PictureCase {
    const char* name;
    const char* pixelFormat;
    const char* transfer;
    Codec codec;
    fit::Container container;
    // What is asked for, not what is granted: the HLG case sets it with X264 and still expects
    // tone mapping to 8 bits.
    bool keepHdr;
    const char* out;
    bool toneMap;
};

class Pictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(Pictures, EightBitFourTwoZeroUnlessHdrIsKeptWhereTheCodecCarriesIt) {
    const PictureCase& c = GetParam();
    FilmStream v = Video(1280, 720, 19'000'000);
    v.pixelFormat = c.pixelFormat;
    v.transfer = c.transfer;
    // Set for each case, the BT.709 and untagged ones included, so those also show that wide
    // primaries alone do not bring in tone mapping; the transfer decides.
    v.primaries = "bt2020";
    Options options = FitTo(c.container, 5e6);
    options.codec = c.codec;
    options.keepHdr = c.keepHdr;
    const EncodePlan plan = PlanOk(options, FilmOf({v}));
    EXPECT_EQ(plan.video->pixelFormat, c.out);
    EXPECT_EQ(plan.video->toneMap, c.toneMap);
    const std::vector<std::string> args = passArguments(plan, Pass::Second, {"/film", "./out", "pass", {}});
    EXPECT_TRUE(Has(args, {"-pix_fmt:0", c.out}));
    // Comparing the two truths checks both directions: the filter is there when wanted and absent
    // otherwise.
    EXPECT_EQ(videoFilter(*plan.video).find("tonemap") != std::string::npos, c.toneMap);
    // H.264's High profile holds 8-bit 4:2:0 only, so it agrees with the pixel format expected of
    // the 10-bit and 4:4:4 sources.
    if (c.codec == Codec::X264) {
        EXPECT_TRUE(Has(args, {"-profile:0", "high"}));
    }
    if (c.codec == Codec::X265 && c.container == fit::Container::Mp4) {
        EXPECT_TRUE(Has(args, {"-tag:0", "hvc1"}));
    }
    // Kept HDR samples need their transfer tag in the output, or a player would show them as
    // ordinary video.
    if (c.keepHdr && !c.toneMap) {
        EXPECT_TRUE(Has(args, {"-color_trc:0", c.transfer}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Films, Pictures,
    ::testing::Values(
        PictureCase{"ten_bit_to_h264", "yuv420p10le", "bt709", Codec::X264, fit::Container::Mp4, false, "yuv420p", false},
        PictureCase{"four_four_four_to_h264", "yuv444p", "", Codec::X264, fit::Container::Mkv, false, "yuv420p", false},
        PictureCase{"pq_mapped", "yuv420p10le", "smpte2084", Codec::X264, fit::Container::Mp4, false, "yuv420p", true},
        PictureCase{"hlg_mapped_even_asked", "yuv420p10le", "arib-std-b67", Codec::X264, fit::Container::Mp4, true,
                    "yuv420p", true},
        PictureCase{"pq_kept_x265", "yuv420p10le", "smpte2084", Codec::X265, fit::Container::Mp4, true, "yuv420p10le",
                    false},
        PictureCase{"pq_kept_vp9", "yuv420p10le", "smpte2084", Codec::Vp9, fit::Container::Webm, true, "yuv420p10le",
                    false},
        PictureCase{"x265_tagged_hvc1", "yuv420p", "", Codec::X265, fit::Container::Mp4, false, "yuv420p", false}),
    [](const auto& info) { return info.param.name; });

// ------------------------------------------------------------ what it holds

TEST(Streams, EveryTrackKeptInACodecTheContainerTakesAndTheRestNamed) {
    // By index: 0 picture, 1 AAC, 2 AC-3, 3 text subtitle, 4 bitmap subtitle, 5 cover, 6 font.
    const Film film = FilmOf({Video(1280, 720, 15'000'000), Audio("aac", 128), Audio("ac3", 384, 6),
                              Other(StreamKind::Subtitle, "subrip"), Other(StreamKind::Subtitle, "hdmv_pgs_subtitle", true),
                              Other(StreamKind::Cover, "mjpeg"), Other(StreamKind::Attachment, "ttf")});
    struct Case {
        fit::Container container;
        std::vector<bool> copied;
        // Both audio tracks are always kept, so these four counts must add up to the four other
        // streams in each row: MP4 has 1 + 1 + 0 + 2, its dropped two being the bitmap subtitle
        // and the font.
        std::size_t subtitles, covers, attachments, dropped;
    };
    for (const Case& c : {Case{fit::Container::Mp4, {true, false}, 1, 1, 0, 2},
                          Case{fit::Container::Mkv, {true, true}, 2, 1, 1, 0},
                          Case{fit::Container::Webm, {false, false}, 1, 0, 0, 3}}) {
        SCOPED_TRACE(std::string(fit::containerName(c.container)));
        const EncodePlan plan = PlanOk(FitTo(c.container, 20e6), film);
        ASSERT_EQ(plan.audio.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(plan.audio[i].copy, c.copied[i]) << i;
        EXPECT_EQ(plan.subtitles.size(), c.subtitles);
        EXPECT_EQ(plan.covers.size(), c.covers);
        EXPECT_EQ(plan.attachments.size(), c.attachments);
        EXPECT_EQ(plan.dropped.size(), c.dropped);
        // Every kept stream is mapped by its own index.
        const std::vector<std::string> args = passArguments(plan, Pass::Second, {"/film", "./out", "pass", {}});
        for (const AudioPlan& a : plan.audio) EXPECT_TRUE(Has(args, {"-map", "0:" + std::to_string(a.stream)}));
        for (const SubtitlePlan& s : plan.subtitles) EXPECT_TRUE(Has(args, {"-map", "0:" + std::to_string(s.stream)}));
    }
    // AC-3 bound for MP4 becomes AAC; text subtitles become MP4's own.
    const EncodePlan mp4 = PlanOk(FitTo(fit::Container::Mp4, 20e6), film);
    EXPECT_EQ(mp4.audio[1].codec, fit::AudioCodec::Aac);
    const std::vector<std::string> args = passArguments(mp4, Pass::Second, {"/film", "./out", "pass", {}});
    // "-c:2" counts output streams while "-map 0:2" counts input ones. The numbers agree here only
    // because nothing before the dropped bitmap subtitle is left out.
    EXPECT_TRUE(Has(args, {"-c:2", "aac"}));
    EXPECT_TRUE(Has(args, {"-c:3", "mov_text"}));
    EXPECT_TRUE(Has(args, {"-movflags", "+faststart"}));
}

TEST(Streams, AudioGivenOnceIsEveryTracksRateAndZeroDropsOne) {
    const Film film = FilmOf({Video(1280, 720, 15'000'000), Audio("aac", 128), Audio("aac", 192)});
    Options options = FitTo(fit::Container::Mp4, 20e6);
    options.audio = {"64"};
    EncodePlan plan = PlanOk(options, film);
    ASSERT_EQ(plan.audio.size(), 2u);
    for (const AudioPlan& a : plan.audio) EXPECT_EQ(a.kbits, 64);
    // With two values each track takes the one at its own place, so the first keeps 64 and the
    // second is dropped, with the option itself recorded as the reason.
    options.audio = {"64", "0"};
    plan = PlanOk(options, film);
    ASSERT_EQ(plan.audio.size(), 1u);
    ASSERT_EQ(plan.dropped.size(), 1u);
    EXPECT_EQ(plan.dropped[0].why, "--audio 0");
}

// ------------------------------------------------------------------ the job

TEST(Job, ACutPlansFromItsLengthAndIsNeverACopy) {
    Options options = FitTo(fit::Container::Mp4, 30e6);  // the film fits as it is
    const Film film = FilmOf({Video(1280, 720, 15'000'000), Audio("aac", 128)});
    EXPECT_TRUE(PlanOk(options, film).copyAll);
    options.startSeconds = 2;
    options.endSeconds = 6;
    const EncodePlan plan = PlanOk(options, film);
    EXPECT_FALSE(plan.copyAll);
    EXPECT_DOUBLE_EQ(plan.seconds, 4);
    const std::vector<std::string> args = passArguments(plan, Pass::First, {"/film", "/dev/null", "pass", {}});
    // The order matters: before "-i" both options apply to the input. "-t" takes a length, so a
    // cut from 2 to 6 gives 4.000 and not 6.000.
    EXPECT_TRUE(Has(args, {"-ss", "2.000", "-t", "4.000", "-i", "/film"}));
    // The end is still 6, so this start lies beyond both the film's 10 s and the end of the cut.
    options.startSeconds = 12;
    EXPECT_TRUE(std::holds_alternative<PlanFailure>(planEncode(options, film)));
}

TEST(Job, AudioAloneFromAFilmOrAnAudioContainer) {
    const Film film = FilmOf({Video(1280, 720, 15'000'000), Audio("aac", 128), Other(StreamKind::Cover, "png")});
    Options options = FitTo(fit::Container::M4a, 100'000);
    EncodePlan plan = PlanOk(options, film);
    EXPECT_FALSE(plan.video);
    ASSERT_EQ(plan.audio.size(), 1u);
    // 100,000 bytes over 10 s are 80 kbit/s for the whole file. The track must stay below that, as
    // the cover and the container take their share, so its 128 kbit/s cannot be kept.
    EXPECT_LT(plan.audio[0].kbits, 80);  // 10 s under 100 kB
    EXPECT_EQ(plan.covers.size(), 1u);
    options = FitTo(fit::Container::Mp4, 100'000);
    // An MP4 can hold a picture, so leaving it out has to be asked for, whereas M4A above does so
    // by itself.
    options.noVideo = true;
    EXPECT_FALSE(PlanOk(options, film).video);
    const Film silent = FilmOf({Video(1280, 720, 15'000'000)});
    auto none = planEncode(FitTo(fit::Container::M4a, 100'000), silent);
    // Checked first because std::get throws when the variant holds a plan instead.
    ASSERT_TRUE(std::holds_alternative<PlanFailure>(none));
    EXPECT_EQ(std::get<PlanFailure>(none).problem, PlanProblem::NoAudio);
}

TEST(Job, VariableFrameRateKeepsItsFramesUnlessCapped) {
    FilmStream v = Video(1280, 720, 15'000'000);
    v.variableFrameRate = true;
    v.frames = 450;  // 30 then 60 fps over 10 s
    Options options = FitTo(fit::Container::Mp4, 5e6);
    EncodePlan plan = PlanOk(options, FilmOf({v}));
    // 450 frames over 10 s give 45. The stream and the film both still say 25, so this shows that
    // the rate of a variable film is taken from its frame count.
    EXPECT_DOUBLE_EQ(plan.video->fps, 45);
    EXPECT_TRUE(Has(passArguments(plan, Pass::Second, {"/film", "./out", "pass", {}}), {"-fps_mode:0", "passthrough"}));
    options.fps = 30;
    plan = PlanOk(options, FilmOf({v}));
    EXPECT_NE(videoFilter(*plan.video).find("fps=30"), std::string::npos);
}

}  // namespace
