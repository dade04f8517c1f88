// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The plan of a film's encode: what the command line asks and what the film
// holds in, the streams OUT will have and the rates they get out. Pure: it
// reads no file and runs nothing, so that `fit`, `--ffmpeg` and the tests
// all see the same plan. The rates are in kilobits of 1000 bits per second,
// the sizes in bytes, the times in seconds.
#pragma once

#include "Film.h"
#include "MediaTables.h"
#include "Options.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velorata_calc {

// How the frame was chosen.
enum class FrameMethod {
    Source,        // the film's own: its bits per pixel reach the floor
    BitsPerPixel,  // the largest step down that reaches the floor (no samples measured)
    Measured,      // the step that scored best on samples of the film
    Given,         // --frame
};

struct FrameSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

struct VideoPlan {
    int stream = -1;             // the film's stream index
    bool copy = false;           // copied as it is
    Codec codec = Codec::X264;
    FrameSize shown;             // the film's frame as it is shown: turned upright, square pixels
    FrameSize coded;             // the film's frame as stored
    std::string sourcePixelFormat, sourceCodec;
    FrameSize decoded;           // the frame ffmpeg decodes: turned upright, the film's own pixels
    FrameSize frame;             // OUT's frame
    int sarNum = 1, sarDen = 1;  // OUT's pixel shape: square unless an anamorphic film keeps its frame
    bool scaled = false;
    int rotation = 0;            // the film's: ffmpeg turns it upright as it decodes
    FrameMethod method = FrameMethod::Source;
    std::vector<FrameSize> candidates;  // the sizes worth measuring when the floor steps down
    std::string pixelFormat;     // OUT's
    bool toneMap = false;        // PQ or HLG mapped to BT.709
    bool hdrKept = false;        // 10-bit PQ or HLG written as such
    std::string transfer, primaries, matrix;  // the film's, kept with the HDR
    bool variableFrameRate = false;
    double fps = 0;              // the mean frame rate (frames / seconds), or the film's stated rate
    std::optional<double> fpsCap;  // --fps, when lower than the film's
    std::uint64_t frames = 0;    // the film's frames, when counted
    double kbits = 0;            // the first pass 2's rate
    double sourceKbits = 0;      // the film's own video rate: more would only grow it
    bool capped = false;         // kbits is the film's own rate
    double floor = 0;            // bits per pixel
    Speed speed = Speed::Medium;
};

struct AudioPlan {
    int stream = -1;             // the film's stream index
    std::string sourceCodec;
    int channels = 0;
    double filmKbits = 0;
    bool copy = false;
    engine::fit::AudioCodec codec = engine::fit::AudioCodec::Aac;  // when encoded
    double kbits = 0;            // as it will be in OUT
    bool mono = false;
    bool lowered = false;        // lowered to leave the video enough
    std::string language, title;
};

enum class SubtitleAction { Copy, ToSubrip, ToMovText, ToWebVtt };

struct SubtitlePlan {
    int stream = -1;
    std::string sourceCodec;
    SubtitleAction action = SubtitleAction::Copy;
    std::string language, title;
};

// A stream of the film that OUT will not have, and why (words of the report).
struct DroppedStream {
    int stream = -1;
    StreamKind kind = StreamKind::Other;
    std::string codec;
    std::string why;
};

struct EncodePlan {
    engine::fit::Container container = engine::fit::Container::Mp4;
    double targetBytes = 0;
    double start = 0;            // the cut's start in the film
    double seconds = 0;          // OUT's length: the film's, or the cut's
    bool cut = false;
    bool copyAll = false;        // the film fits as it is: every stream copied
    std::optional<VideoPlan> video;  // none: audio alone
    std::vector<AudioPlan> audio;
    std::vector<SubtitlePlan> subtitles;
    std::vector<int> covers;       // stream indexes of attached pictures kept
    std::vector<int> attachments;  // stream indexes of attachments kept
    int chapters = 0;
    bool chaptersDropped = false;  // the film's chapters, where the container keeps none
    bool tags = false;
    std::vector<DroppedStream> dropped;
    double marginPercent = 0;
    double overheadBytes = 0;
    double otherBytes = 0;       // subtitles, covers and attachments, as the film holds them
    double budgetKbits = 0;      // all the streams may take a second
    double fill = 0.97;          // pass 2 runs again under this share of the limit
};

// Why no plan can be made.
enum class PlanProblem {
    NoAudio,           // audio alone with no audio track
    AudioTakesAll,     // the audio, the other streams and the container take the whole limit
    CutOutside,        // the cut starts after the film ends, or is empty
};

struct PlanFailure {
    PlanProblem problem;
    double overBytes = 0;  // AudioTakesAll: by how much the fixed part is over
};

// The plan for `fit` (and `--ffmpeg` with a film).
std::variant<EncodePlan, PlanFailure> planEncode(const Options& options, const Film& film);

// The frame for a measured choice: the sizes to measure after the floor stepped down, biggest first.
std::vector<FrameSize> frameLadder(FrameSize shown, int maxShortSide);

// A frame of the shown shape whose short side is `shortSide`, both sides even.
FrameSize frameWithShortSide(FrameSize shown, int shortSide);

}  // namespace velorata_calc
