// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "EncodePlan.h"

#include <algorithm>
#include <cmath>

namespace velorata_calc {

namespace {

namespace fit = engine::fit;
using fit::Container;

constexpr double kDefaultFill = 0.97;
// The usual frames, by their short side.
constexpr int kShortSides[] = {2160, 1440, 1080, 720, 540, 480, 360, 240};
// The most an encoded track is given a second for each of its channels: more
// buys nothing a listener hears from AAC or Opus.
constexpr double kMostKbitsPerChannel = 96;
constexpr double kMostMp3Kbits = 320;

// These are FFmpeg's names for the PQ and HLG curves; any other transfer, an empty one included,
// counts as not HDR.
bool hdrTransfer(const std::string& transfer) { return transfer == "smpte2084" || transfer == "arib-std-b67"; }

// Halves, rounds and doubles, so the result is the nearest even number and at least 2: 853.3 gives
// 427 and so 854, and 0.4 gives 2.
int even(double value) { return std::max(2, 2 * static_cast<int>(std::lround(value / 2))); }

// The picture as it is shown: pixels made square, turned upright.
FrameSize shownFrame(const FilmStream& video) {
    // An unknown size gives 0 by 0, which chooseFrame() tests for before it divides by a side.
    if (video.width <= 0 || video.height <= 0) return {0, 0};
    double width = video.width;
    // The pixel shape belongs to the stored width, so it is applied before the turn below: 720x576
    // with pixels of 64:45 is shown as 1024x576. A shape with a zero in it is taken as square.
    if (video.sarNum > 0 && video.sarDen > 0 && video.sarNum != video.sarDen)
        width = width * video.sarNum / video.sarDen;
    FrameSize shown{even(width), even(video.height)};
    if (video.rotation == 90 || video.rotation == 270) std::swap(shown.width, shown.height);
    return shown;
}

int shortSide(FrameSize frame) { return std::min(frame.width, frame.height); }

// The pointer is into the film's own streams: it stays good only while they are unchanged, and
// planExtras() compares it by address to know the chosen video.
const FilmStream* firstOf(const Film& film, StreamKind kind) {
    for (const FilmStream& s : film.streams)
        if (s.kind == kind) return &s;
    return nullptr;
}

double videoKbitsOf(const FilmStream& stream, double filmSeconds) {
    // Counted packets win over the stated rate: 450,000,000 bytes in 3600 s are 1000 kbit/s. A
    // result of 0 means the rate is not known, and planEncode() then sets no cap from it.
    if (stream.packetBytes > 0 && filmSeconds > 0) return static_cast<double>(stream.packetBytes) * 8 / 1000 / filmSeconds;
    return stream.kbits.value_or(0);
}

// The film's frame rate: the mean over its frames when they vary or were
// counted, else the rate stated.
double meanFps(const Film& film, const FilmStream& video) {
    // The mean needs a frame count, a length and a variable rate all together: 86,400 frames in
    // 3600 s give 24. A film of constant rate takes the stated rate even when its frames were
    // counted.
    if (video.frames > 0 && film.seconds > 0 && video.variableFrameRate)
        return static_cast<double>(video.frames) / film.seconds;
    if (film.fps && *film.fps > 0) return *film.fps;
    if (video.frameRate && *video.frameRate > 0) return *video.frameRate;
    return fit::kAssumedFps;
}

// The rate asked for the film's i-th audio track: as given (once for all,
// or once each, the last for the rest), else the film's own.
double askedKbits(const Options& options, std::size_t i, double filmKbits) {
    if (options.audio.empty()) return filmKbits;
    // The index stops at the last value: with two values given, the third track gets the second
    // one.
    const std::string& text = options.audio[std::min(i, options.audio.size() - 1)];
    try {
        return engine::numberOfText(text);
    } catch (const engine::Exception&) {
        // Text that is no number counts as 0, and planAudio() drops a track asked for at 0.
        return 0;
    }
}

// Mono is given as much as stereo, 192 kbit/s, and six channels 576; for MP3 the limit is per
// track, whatever its channels.
double mostEncodedKbits(fit::AudioCodec codec, int channels) {
    if (codec == fit::AudioCodec::Mp3) return kMostMp3Kbits;
    return kMostKbitsPerChannel * std::max(2, channels);
}

void planAudio(const Options& options, const Film& film, EncodePlan& plan) {
    const fit::AudioCodec encoded = fit::audioCodecOf(plan.container);
    std::size_t ordinal = 0;
    for (const FilmStream& s : film.streams) {
        if (s.kind != StreamKind::Audio) continue;
        // Counted before any track is dropped, so that the values of --audio stay matched to the
        // film's tracks and not to those kept.
        const std::size_t i = ordinal++;
        // The test is on the tracks kept so far: when the first is turned off with 0, the second
        // can still be the one in the MP3.
        if (plan.container == Container::Mp3 && !plan.audio.empty()) {
            plan.dropped.push_back({s.index, s.kind, s.codec, "an MP3 file holds one audio track"});
            continue;
        }
        AudioPlan a;
        a.stream = s.index;
        a.sourceCodec = s.codec;
        a.channels = s.channels;
        a.filmKbits = s.kbits.value_or(0);
        a.language = s.language;
        a.title = s.title;
        const double asked = askedKbits(options, i, a.filmKbits);
        if (!(asked > 0)) {
            plan.dropped.push_back({s.index, s.kind, s.codec, "--audio 0"});
            continue;
        }
        // A copy needs a codec the container takes and a known rate no higher than the one asked.
        // With 192 asked, such a track at 128 is copied, while one at 256 is encoded.
        a.copy = fit::containerTakesAudio(plan.container, s.codec) && a.filmKbits > 0 && a.filmKbits <= asked;
        a.codec = encoded;
        const double most = mostEncodedKbits(encoded, s.channels);
        // An encode never gets more than its source had, when that is known, nor more than the
        // codec's limit; a copied track keeps its rate even above that limit.
        a.kbits = a.copy ? a.filmKbits : std::min({asked, a.filmKbits > 0 ? a.filmKbits : asked, most});
        plan.audio.push_back(std::move(a));
    }
}

// Audio that would take more than a third of the budget is lowered, unless
// --audio said what it wants.
void lowerAudio(const Options& options, EncodePlan& plan, bool withVideo) {
    if (!options.audio.empty() || plan.audio.empty() || !withVideo) return;
    double highest = 0;
    for (const AudioPlan& a : plan.audio) highest = std::max(highest, a.kbits);
    // The rate is worked out from the highest track and the number of tracks, then used as a
    // ceiling for each of them. It needs budgetKbits, so the budget must be set first.
    const fit::AudioRate rate = fit::audioRateFor(highest, static_cast<int>(plan.audio.size()), plan.budgetKbits);
    if (!rate.lowered) return;
    for (AudioPlan& a : plan.audio) {
        if (a.kbits <= rate.kbits) continue;
        // A copy cannot change its rate, so a lowered track has to be encoded. Tracks already at
        // or under the new rate were passed over and may still be copied.
        a.copy = false;
        a.kbits = rate.kbits;
        a.mono = rate.mono;
        a.lowered = true;
    }
}

void planSubtitles(const Film& film, EncodePlan& plan) {
    const ContainerRow& row = containerRow(plan.container);
    for (const FilmStream& s : film.streams) {
        if (s.kind != StreamKind::Subtitle) continue;
        SubtitlePlan sub{s.index, s.codec, SubtitleAction::Copy, s.language, s.title};
        // Bitmaps are settled before the text test, so that they are kept where the container can
        // hold them and otherwise get their own reason in the report.
        if (s.bitmap) {
            if (row.bitmapSubtitles) plan.subtitles.push_back(sub);
            else plan.dropped.push_back({s.index, s.kind, s.codec, "bitmap subtitles are kept in MKV only"});
            continue;
        }
        if (!textSubtitle(s.codec)) {
            plan.dropped.push_back({s.index, s.kind, s.codec, "a subtitle format that cannot be converted"});
            continue;
        }
        switch (row.textSubtitles) {
            case TextSubtitles::Copy:
                // Matroska keeps every text format but MP4's own.
                sub.action = s.codec == "mov_text" ? SubtitleAction::ToSubrip : SubtitleAction::Copy;
                break;
            case TextSubtitles::ToSubrip: sub.action = SubtitleAction::ToSubrip; break;
            case TextSubtitles::ToMovText: sub.action = SubtitleAction::ToMovText; break;
            case TextSubtitles::ToWebVtt: sub.action = SubtitleAction::ToWebVtt; break;
            case TextSubtitles::None:
                plan.dropped.push_back({s.index, s.kind, s.codec, "the container keeps no subtitles"});
                // This continues the loop over the streams, not the switch, and so skips the push
                // below.
                continue;
        }
        plan.subtitles.push_back(sub);
    }
}

// Covers, attachments, chapters, tags, and what is dropped of the rest.
void planExtras(const Film& film, const FilmStream* video, EncodePlan& plan) {
    const ContainerRow& row = containerRow(plan.container);
    for (const FilmStream& s : film.streams) {
        switch (s.kind) {
            case StreamKind::Cover:
                if (row.covers) plan.covers.push_back(s.index);
                else plan.dropped.push_back({s.index, s.kind, s.codec, "the container keeps no cover"});
                break;
            case StreamKind::Attachment:
                if (row.attachments) plan.attachments.push_back(s.index);
                else plan.dropped.push_back({s.index, s.kind, s.codec, "attachments are kept in MKV only"});
                break;
            case StreamKind::Video:
                // The chosen stream is known by its address. With audio alone the pointer is null,
                // so every video stream is reported as dropped.
                if (&s == video) break;
                plan.dropped.push_back({s.index, s.kind, s.codec,
                                        plan.video ? "a second video stream" : "audio alone"});
                break;
            case StreamKind::Other: plan.dropped.push_back({s.index, s.kind, s.codec, "a data stream"}); break;
            default: break;
        }
    }
    plan.chapters = row.chapters ? film.chapters : 0;
    plan.chaptersDropped = film.chapters > 0 && !row.chapters;
    // Chapters are no stream of the film, hence the index -1.
    if (plan.chaptersDropped)
        plan.dropped.push_back({-1, StreamKind::Other, "chapters", "the container keeps no chapters"});
    plan.tags = film.tags;
}

// The bytes the kept subtitles, covers and attachments take as the film
// holds them; a cut keeps its share of the subtitles.
double otherBytesOf(const Film& film, const EncodePlan& plan) {
    double bytes = 0;
    // A cut of 600 s from a film of 3600 s counts a sixth of the subtitle bytes, but covers and
    // attachments in full. The stream indexes kept in the plan are used as positions in
    // film.streams, so the two must agree.
    const double share = film.seconds > 0 ? plan.seconds / film.seconds : 1;
    for (const SubtitlePlan& s : plan.subtitles) bytes += static_cast<double>(film.streams[s.stream].packetBytes) * share;
    for (int i : plan.covers) bytes += static_cast<double>(film.streams[i].packetBytes);
    for (int i : plan.attachments) bytes += static_cast<double>(film.streams[i].packetBytes);
    return bytes;
}

// The packet count is what the container's overhead is estimated from. It needs the final choice
// of tracks and the length of the cut.
double packetsOf(const EncodePlan& plan) {
    double perSecond = plan.video ? plan.video->fps : 0;
    for (const AudioPlan& a : plan.audio) {
        fit::AudioCodec codec = a.codec;
        // A copied track keeps its source's packet length, not that of the planned encoder; a
        // codec other than AAC or MP3 is counted as Opus.
        if (a.copy) codec = a.sourceCodec == "aac" ? fit::AudioCodec::Aac
                            : a.sourceCodec == "mp3" ? fit::AudioCodec::Mp3 : fit::AudioCodec::Opus;
        perSecond += fit::audioPacketsPerSecond(codec);
    }
    return perSecond * plan.seconds;
}

void planPicture(const Options& options, const FilmStream& s, VideoPlan& v) {
    const VideoCodecRow& codec = videoCodec(v.codec);
    v.shown = shownFrame(s);
    v.coded = {s.width, s.height};
    v.sourcePixelFormat = s.pixelFormat;
    v.sourceCodec = s.codec;
    v.decoded = v.coded;
    // Only turned, neither made square nor rounded to even, unlike the shown frame.
    if (s.rotation == 90 || s.rotation == 270) std::swap(v.decoded.width, v.decoded.height);
    v.rotation = s.rotation;
    v.floor = codec.bitsPerPixelFloor;
    const bool hdr = hdrTransfer(s.transfer);
    // Keeping HDR takes an HDR film, the option and a codec with an HDR pixel format. An HDR film
    // that misses one of the others is tone-mapped; for an SDR film both flags stay false.
    v.hdrKept = hdr && options.keepHdr && !codec.hdrPixelFormat.empty();
    v.toneMap = hdr && !v.hdrKept;
    v.pixelFormat = std::string(v.hdrKept ? codec.hdrPixelFormat : codec.pixelFormat);
    if (v.hdrKept) {
        v.transfer = s.transfer;
        v.primaries = s.primaries;
        v.matrix = s.matrix;
    }
}

// The frame: --frame as given; else the shown frame (under --max-height)
// when its bits per pixel reach the floor; else the largest step down that
// reaches it, with the sizes worth measuring against it.
void chooseFrame(const Options& options, const FilmStream& s, VideoPlan& v) {
    if (options.width && options.height) {
        v.frame = {*options.width, *options.height};
        v.scaled = true;
        v.method = FrameMethod::Given;
        return;
    }
    if (v.shown.width <= 0 || v.shown.height <= 0) {
        // A frame not known (the commands printed without a film): as it comes.
        v.frame = v.shown;
        v.method = FrameMethod::Source;
        return;
    }
    // The ladder is never empty and runs from the largest size down, which the last index and the
    // search below rely on.
    const std::vector<FrameSize> ladder = frameLadder(v.shown, options.maxHeight.value_or(0));
    const double fps = v.fpsCap ? std::min(v.fps, *v.fpsCap) : v.fps;
    // Reads v.kbits, so the video's rate must be final, cap included, before the frame is chosen.
    // A lower frame rate leaves more bits for each pixel; a value that cannot be worked out counts
    // as below the floor.
    const auto reaches = [&](FrameSize f) {
        return fit::bitsPerPixel(v.kbits, f.width, f.height, fps).value_or(0) >= v.floor;
    };
    // The smallest size stands when none reaches the floor.
    std::size_t chosen = ladder.size() - 1;
    for (std::size_t i = 0; i < ladder.size(); ++i)
        if (reaches(ladder[i])) {
            chosen = i;
            break;
        }
    v.frame = ladder[chosen];
    // Under --max-height the first step may already be smaller than the film's frame: the method
    // is still Source, but v.scaled below comes out true.
    v.method = chosen == 0 ? FrameMethod::Source : FrameMethod::BitsPerPixel;
    // At most three sizes measured: the largest, the floor's, and one between.
    if (chosen > 0) {
        v.candidates = {ladder[0]};
        // With chosen at 4 the steps 0, 2 and 4 are measured; with chosen at 1 there is none
        // between.
        if (chosen >= 2) v.candidates.push_back(ladder[chosen / 2]);
        v.candidates.push_back(ladder[chosen]);
    }
    v.scaled = !(v.frame == v.shown);
    // An anamorphic film at its own size keeps its frame and its pixels' shape.
    const bool anamorphic = s.sarNum > 0 && s.sarDen > 0 && s.sarNum != s.sarDen;
    // The frame was picked by its shown size, so 1024x576 goes back to the stored 720x576 with its
    // 64:45 pixels. A turned film is left with square pixels.
    if (!v.scaled && anamorphic && s.rotation == 0) {
        v.frame = {s.width, s.height};
        v.sarNum = s.sarNum;
        v.sarDen = s.sarDen;
    }
}

// The codec option must be set. The rate and the frame stay open here, since they depend on what
// the audio and the container leave.
std::optional<VideoPlan> planVideo(const Options& options, const Film& film, const FilmStream& s) {
    VideoPlan v;
    v.stream = s.index;
    v.codec = *options.codec;
    v.speed = options.speed;
    v.variableFrameRate = s.variableFrameRate;
    v.fps = meanFps(film, s);
    // A cap at or above the film's rate is ignored: 30 asked of a film at 24 changes nothing.
    if (options.fps && *options.fps < v.fps) v.fpsCap = options.fps;
    v.frames = s.frames;
    v.sourceKbits = videoKbitsOf(s, film.seconds);
    planPicture(options, s, v);
    return v;
}

// Must run after lowerAudio(), which clears the copy flag of the tracks it lowers: one track to
// encode rules out copying the film whole.
bool copiable(const Options& options, const Film& film, const EncodePlan& plan) {
    if (plan.cut || options.width || options.fps || options.maxHeight || options.keepHdr) return false;
    if (static_cast<double>(film.fileBytes) > plan.targetBytes) return false;
    for (const AudioPlan& a : plan.audio)
        if (!a.copy) return false;
    if (!plan.video) return false;
    const FilmStream& s = film.streams[plan.video->stream];
    if (!fit::containerTakesVideo(plan.container, s.codec)) return false;
    return s.rotation == 0 || containerRow(plan.container).rotationOnCopy;
}

// The cut: its start and its length, inside the film.
std::optional<PlanFailure> planCut(const Options& options, const Film& film, EncodePlan& plan) {
    plan.start = options.startSeconds.value_or(0);
    double end = film.seconds;
    if (options.endSeconds) end = std::min(end, *options.endSeconds);
    // With both an end and a duration the earlier end wins: start 60, end 120 and duration 30 give
    // an end at 90 and a length of 30 s.
    if (options.durationSeconds) end = std::min(end, plan.start + *options.durationSeconds);
    plan.cut = plan.start > 0 || end < film.seconds;
    plan.seconds = end - plan.start;
    // Also refuses a film whose length is 0, so the later divisions by plan.seconds have a
    // positive divisor.
    if (!(plan.seconds > 0)) return PlanFailure{PlanProblem::CutOutside};
    return std::nullopt;
}

}  // namespace

// The long side follows the shape: 1920x800 at 720 becomes 1728x720, and 1080x1920 becomes
// 720x1280. The side given is used as it is, so callers pass an even one, and no side of the shown
// frame may be 0.
FrameSize frameWithShortSide(FrameSize shown, int side) {
    if (shown.width >= shown.height)
        return {even(static_cast<double>(shown.width) * side / shown.height), side};
    return {side, even(static_cast<double>(shown.height) * side / shown.width)};
}

std::vector<FrameSize> frameLadder(FrameSize shown, int maxShortSide) {
    std::vector<FrameSize> ladder;
    const int own = shortSide(shown);
    // The film's own size leads even when it is none of the usual steps: 1920x800 is followed by
    // 1728x720 and 1296x540.
    if (maxShortSide <= 0 || own <= maxShortSide) ladder.push_back(shown);
    for (int side : kShortSides)
        if (side < own && (maxShortSide <= 0 || side <= maxShortSide)) ladder.push_back(frameWithShortSide(shown, side));
    // Reached only when the limit is under both the film's short side and the smallest usual step;
    // a limit of 201 then gives a short side of 200.
    if (ladder.empty()) ladder.push_back(frameWithShortSide(shown, std::max(2, maxShortSide - maxShortSide % 2)));
    return ladder;
}

// The order of the steps matters: the cut gives the length, the streams kept give the fixed bytes,
// these give the budget, and the budget gives the audio rates, then the video's rate and last its
// frame. The container option must be set, and the codec too when there is video.
std::variant<EncodePlan, PlanFailure> planEncode(const Options& options, const Film& film) {
    EncodePlan plan;
    plan.container = *options.container;
    plan.targetBytes = options.targetBytes;
    plan.fill = options.fillPercent.value_or(100 * kDefaultFill) / 100;
    if (auto failure = planCut(options, film, plan)) return *failure;

    const FilmStream* video = firstOf(film, StreamKind::Video);
    const bool audioAlone = options.noVideo || fit::audioOnly(plan.container) || !video;
    if (!audioAlone) plan.video = planVideo(options, film, *video);
    planAudio(options, film, plan);
    if (audioAlone && plan.audio.empty()) return PlanFailure{PlanProblem::NoAudio};
    planSubtitles(film, plan);
    // Comes after plan.video is set, because the reason given for a dropped video stream depends
    // on it.
    planExtras(film, audioAlone ? nullptr : video, plan);

    plan.marginPercent = options.marginPercent.value_or(fit::defaultMarginPercent(plan.container));
    plan.otherBytes = otherBytesOf(film, plan);
    plan.overheadBytes = fit::overheadBytes(plan.container, packetsOf(plan));
    const double streams = fit::streamBytes(plan.targetBytes, plan.marginPercent, plan.overheadBytes) - plan.otherBytes;
    // 90,000,000 bytes left for the streams of a 600 s cut make 1200 kbit/s.
    plan.budgetKbits = streams * 8 / 1000 / plan.seconds;
    lowerAudio(options, plan, plan.video.has_value());

    double audioKbits = 0;
    for (const AudioPlan& a : plan.audio) audioKbits += a.kbits;
    if (!plan.video) {
        // Audio alone: the tracks share what the limit leaves, each at most
        // the rate asked of it.
        if (!(plan.budgetKbits >= 1)) return PlanFailure{PlanProblem::AudioTakesAll, -streams};
        // Each planned track has a rate above 0 and there is at least one, so the divisor is not
        // 0. Two tracks at 192 with a budget of 288 are scaled by 0.75 to 144 each.
        const double scale = std::min(1.0, plan.budgetKbits / audioKbits);
        for (AudioPlan& a : plan.audio) {
            if (scale < 1) a.copy = false;
            // Rounded down so that the sum stays within the budget, but no track goes under 8
            // kbit/s.
            a.kbits = std::max(8.0, std::floor(a.kbits * scale));
        }
        plan.copyAll = false;
        return plan;
    }
    VideoPlan& v = *plan.video;
    v.kbits = plan.budgetKbits - audioKbits;
    // The shortfall is turned back into bytes for the report: 100 kbit/s over during 60 s is
    // 750,000 bytes.
    if (!(v.kbits >= 1))
        return PlanFailure{PlanProblem::AudioTakesAll, (audioKbits - plan.budgetKbits) * 1000 / 8 * plan.seconds};
    v.capped = v.sourceKbits > 0 && v.kbits > v.sourceKbits;
    // Done before chooseFrame(), so that the frame is judged by the rate the encode will really
    // get.
    if (v.capped) v.kbits = v.sourceKbits;
    chooseFrame(options, *video, v);
    plan.copyAll = copiable(options, film, plan);
    // Copied, the film's own frame is OUT's; the encode planned stays for
    // a copy that turns out over the limit after all.
    v.copy = plan.copyAll;
    return plan;
}

}  // namespace velorata_calc
