// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The order of work: refuse what would harm a file (OUT naming the film, an
// existing OUT), find ffmpeg, read the film, plan, then in a private folder
// beside OUT measure the frame where the plan asks, and either copy the
// streams (a film that already fits), encode audio alone, or run pass 1 once
// and pass 2 up to three times, each into a file of its own, measuring and
// checking each against the plan. The fullest file that fits and is the film
// planned becomes OUT by a rename in the same file system; the folder goes,
// whatever the end. This file runs, measures and decides; what the commands
// are is FfmpegArguments', what the plan is EncodePlan's.
#include "FitConductor.h"

#include "Encoder.h"
#include "FfmpegArguments.h"
#include "Film.h"
#include "FitReport.h"
#include "FrameProbe.h"
#include "ProgressLine.h"
#include "Report.h"
#include "ScratchFolder.h"
#include "velorata/json.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace velorata_calc {

namespace {

namespace fit = engine::fit;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

enum Status { kFits = 0, kNothingFits = 1, kCannot = 2 };

// Pass 2 (or audio alone) runs at most this often: once, then twice more.
constexpr int kMostRuns = 3;
// What a run again aims at: under the limit by the miss x264 repeats (about
// 0.4 %), and above a 97 % fill.
constexpr double kAim = 0.99;
// The frame is measured on samples when they take at most this share of the
// film's length.
constexpr double kProbeShare = 0.25;

void write(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

// What a finished file holds, as read back.
struct Measured {
    Film film;
    double fileBytes = 0;
    double videoBytes = 0;
    double audioBytes = 0;
};

std::optional<Measured> measure(const std::string& path) {
    auto read = readFilm(path, Counting::Always);
    Film* film = std::get_if<Film>(&read);
    if (!film) return std::nullopt;
    Measured m;
    m.fileBytes = static_cast<double>(film->fileBytes);
    for (const FilmStream& s : film->streams) {
        if (s.kind == StreamKind::Video) m.videoBytes += static_cast<double>(s.packetBytes);
        if (s.kind == StreamKind::Audio) m.audioBytes += static_cast<double>(s.packetBytes);
    }
    m.film = std::move(*film);
    return m;
}

std::size_t countOf(const Film& film, StreamKind kind) {
    return static_cast<std::size_t>(
        std::count_if(film.streams.begin(), film.streams.end(), [&](const FilmStream& s) { return s.kind == kind; }));
}

// How a written file differs from the plan: its length (within a frame, and
// an audio packet's rounding), its streams, its frames; empty when it is the
// film planned. The read itself went from the start to the end.
std::string differences(Language language, const EncodePlan& plan, const Film& out, std::uint64_t framesOut) {
    // A frame, and an audio packet's rounding; audio alone: its encoder's
    // priming and padding, which MP3 counts in its length (about 50 ms).
    const double tolerance = plan.video ? 1 / std::max(1.0, plan.video->fps) + 0.05 : 0.1;
    if (std::abs(out.seconds - plan.seconds) > tolerance)
        return say(language, Text::DiffLength, {fixed(out.seconds, 3), fixed(plan.seconds, 3)});
    const auto streams = [&](StreamKind kind, std::size_t planned, const char* name) -> std::string {
        const std::size_t have = countOf(out, kind);
        if (have >= planned) return {};
        return say(language, Text::DiffStreams, {std::to_string(have), name, std::to_string(planned)});
    };
    std::string d = streams(StreamKind::Video, plan.video ? 1 : 0, "video");
    if (d.empty()) d = streams(StreamKind::Audio, plan.audio.size(), "audio");
    if (d.empty()) d = streams(StreamKind::Subtitle, plan.subtitles.size(), "subtitle");
    // Matroska writes a cover as an attachment and reads it back as a cover.
    if (d.empty() && countOf(out, StreamKind::Cover) + countOf(out, StreamKind::Attachment) <
                         plan.covers.size() + plan.attachments.size())
        d = say(language, Text::DiffStreams,
                {std::to_string(countOf(out, StreamKind::Cover) + countOf(out, StreamKind::Attachment)), "cover",
                 std::to_string(plan.covers.size() + plan.attachments.size())});
    if (!d.empty() || !plan.video) return d;
    // Every frame: where the frames keep their times, none is dropped or doubled.
    const VideoPlan& v = *plan.video;
    if (!plan.cut && !v.fpsCap && v.frames > 0 && containerRow(plan.container).variableFrameRate &&
        (framesOut + 1 < v.frames || framesOut > v.frames + 1))
        return say(language, Text::DiffFrames, {std::to_string(framesOut), std::to_string(v.frames)});
    return {};
}

std::uint64_t videoFrames(const Film& film) {
    for (const FilmStream& s : film.streams)
        if (s.kind == StreamKind::Video) return s.packets;
    return 0;
}

// One run of fit: its film, plan, folder and what came of each encode.
class Conductor {
public:
    Conductor(Language language, const Options& options) : language_(language), options_(options) {}
    int run();

private:
    int fail(int status, const std::string& message);
    int failed(const Encoded& e);
    int interrupted() const { return 128 + interruption(); }
    Encoded encode(Pass pass, const std::string& output, const std::string& stage, int n);
    void measureFrame();
    void coversToFiles();
    // Each returns the status when the run must end, nothing to go on.
    std::optional<int> copyAll();
    std::optional<int> twoPasses();
    std::optional<int> audioAlone();
    // A file of one run, measured and checked: true when it is the best so far.
    bool weigh(const std::string& path, const std::string& pass, double kbits, std::optional<Measured>& kept);
    int place();

    Language language_;
    const Options& options_;
    std::string ffmpeg_;
    std::string input_;
    Film film_;
    EncodePlan plan_;
    std::optional<ScratchFolder> scratch_;
    std::optional<ProgressLine> progress_;
    FitRecord record_;
    std::optional<std::string> best_;
    std::optional<Measured> bestMeasured_;
    double smallestOver_ = 0;
    std::string differs_;  // how the last file differed from the plan
    std::vector<std::string> coverFiles_;
    Clock::time_point start_ = Clock::now();
};

int Conductor::fail(int status, const std::string& message) {
    write(stderr, "velorata-calc: " + message + "\n");
    if (options_.json) {
        write(stdout, engine::JsonObject()
                          .text("event", "error")
                          .integer("status", status)
                          .text("message", message)
                          .json("runs", attemptsJson(record_.attempts))
                          .str() +
                          "\n");
        std::fflush(stdout);
    }
    return status;
}

int Conductor::failed(const Encoded& e) {
    const std::string out = *options_.output;
    if (e.noSpace) {
        const fs::path folder = fs::path(out).has_parent_path() ? fs::path(out).parent_path() : fs::path(".");
        return fail(kCannot, say(language_, Text::NoSpaceLeft, {shownName(folder.string())}));
    }
    std::string message = say(language_, Text::FfmpegFailed);
    if (!e.started) message += " (" + ffmpeg_ + ": " + e.error + ")";
    else if (e.status >= 0) message += say(language_, Text::WithStatus, {std::to_string(e.status)});
    else message += say(language_, Text::EndedBySignal);
    if (!e.lastLines.empty()) message += say(language_, Text::LastLines, {e.lastLines});
    while (!message.empty() && message.back() == '\n') message.pop_back();
    return fail(kCannot, message);
}

Encoded Conductor::encode(Pass pass, const std::string& output, const std::string& stage, int n) {
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-v", "warning",
                                     "-progress", "pipe:3", "-y"};
    const std::vector<std::string> tail = passArguments(plan_, pass, {input_, output, "pass", coverFiles_});
    args.insert(args.end(), tail.begin(), tail.end());
    progress_->stage(stage, n);
    const Encoded e = runEncoder(ffmpeg_, args, scratch_->path(),
                                 [&](double done, double speed) { progress_->update(done, speed); });
    progress_->clear();
    return e;
}

// Where the floor stepped the frame down, samples of the film at each size
// worth trying decide it; a failed measure leaves the floor's choice.
void Conductor::measureFrame() {
    if (!plan_.video || plan_.copyAll || plan_.video->candidates.size() < 2) return;
    VideoPlan& v = *plan_.video;
    // A second of samples costs an encode of every candidate, then a
    // comparison at the film's size; a second of the film, two passes at
    // the floor's frame. The samples get at most a quarter of the passes'
    // time: their seconds are the film's in proportion to those pixels, a
    // sample every ten seconds up to three, each of 1.5 s or less but no
    // less than half a second (fewer frames tell nothing).
    // Where the three sizes cost too much, the film's own, the largest, is
    // left out first: the best is seldom the largest when the floor steps
    // the frame down.
    const auto budgetOf = [&] {
        double pixels = 0;
        for (const FrameSize& f : v.candidates) pixels += static_cast<double>(f.width) * f.height;
        return kProbeShare * plan_.seconds * v.frame.width * v.frame.height / pixels;
    };
    while (v.candidates.size() > 2 && budgetOf() < 0.5) v.candidates.erase(v.candidates.begin());
    const double budget = budgetOf();
    ProbeRequest request;
    request.samples = std::min({3, static_cast<int>(plan_.seconds / 10), static_cast<int>(budget / 0.5)});
    request.samples = std::max(1, request.samples);
    request.sampleSeconds = std::min(1.5, budget / request.samples);
    if (request.sampleSeconds < 0.5) return;
    request.ffmpeg = ffmpeg_;
    request.input = input_;
    request.folder = scratch_->path();
    request.filmSeconds = plan_.seconds;
    request.startSeconds = plan_.start;
    request.videoKbits = v.kbits;
    VideoPlan source = v;
    source.frame = v.shown;
    source.fpsCap.reset();
    request.sourceFilter = videoFilter(source);
    request.sourceWidth = v.shown.width;
    request.sourceHeight = v.shown.height;
    const VideoCodecRow& codec = videoCodec(v.codec);
    request.encoderArgs = {"-c:v", std::string(codec.encoder)};
    for (const std::string& a : codec.speed[static_cast<int>(v.speed)]) request.encoderArgs.push_back(a);
    request.encoderArgs.insert(request.encoderArgs.end(), {"-pix_fmt", v.pixelFormat});
    for (const FrameSize& f : v.candidates) request.candidates.push_back({f.width, f.height});
    progress_->stage(std::string(textOf(language_, Text::StageProbe)), 1);
    progress_->update(0, 0);  // the samples report no progress of their own: the stage is shown as it starts
    const std::optional<std::vector<ProbeScore>> scores = probeFrames(request);
    progress_->clear();
    if (!scores || scores->empty()) return;
    const ProbeFrame best = bestFrame(*scores);
    for (const ProbeScore& s : *scores) record_.measured.push_back({{s.frame.width, s.frame.height}, s.ssim});
    v.frame = {best.width, best.height};
    v.scaled = !(v.frame == v.shown);
    v.method = FrameMethod::Measured;
}

// Where the container takes a cover only as an attached file, each cover is
// copied into the folder first; one that cannot be is named as dropped.
void Conductor::coversToFiles() {
    if (!containerRow(plan_.container).coversAsFiles) return;
    std::vector<int> kept;
    for (int cover : plan_.covers) {
        const FilmStream& s = film_.streams[static_cast<std::size_t>(cover)];
        const std::string file = scratch_->operator/("cover-" + std::to_string(cover) + "." + coverExtension(s.codec));
        std::vector<std::string> args = {"ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-v", "error", "-y"};
        const std::vector<std::string> tail = coverArguments(input_, cover, file);
        args.insert(args.end(), tail.begin(), tail.end());
        if (runEncoder(ffmpeg_, args, scratch_->path(), {}).status == 0) {
            kept.push_back(cover);
            coverFiles_.push_back(file);
        } else {
            plan_.dropped.push_back({cover, s.kind, s.codec, "the picture could not be copied"});
        }
    }
    plan_.covers = kept;
}

bool Conductor::weigh(const std::string& path, const std::string& pass, double kbits, std::optional<Measured>& kept) {
    Attempt attempt{pass, kbits, std::nullopt, "failed"};
    kept = measure(path);
    if (!kept) {
        differs_ = textOf(language_, Text::NotReadBack);
        record_.attempts.push_back(attempt);
        return false;
    }
    attempt.bytes = kept->fileBytes;
    differs_ = differences(language_, plan_, kept->film, videoFrames(kept->film));
    const bool fits = kept->fileBytes <= plan_.targetBytes;
    attempt.result = !differs_.empty() ? "short" : fits ? "fits" : "over";
    record_.attempts.push_back(attempt);
    if (!differs_.empty()) return false;
    if (!fits) {
        if (smallestOver_ == 0 || kept->fileBytes < smallestOver_) smallestOver_ = kept->fileBytes;
        return false;
    }
    if (bestMeasured_ && bestMeasured_->fileBytes >= kept->fileBytes) return false;
    best_ = path;
    bestMeasured_ = kept;
    record_.kbits = kbits;
    return true;
}

std::optional<int> Conductor::copyAll() {
    const std::string name = scratch_->operator/("copy." + std::string(fit::containerName(plan_.container)));
    const Encoded e = encode(Pass::Copy, name, std::string(textOf(language_, Text::StageCopy)), 1);
    if (interruption()) return interrupted();
    if (e.status != 0) return failed(e);
    std::optional<Measured> m;
    if (!weigh(name, "copy", plan_.video->sourceKbits, m)) {
        // Not the film, or over after all: encode it.
        plan_.copyAll = false;
        plan_.video->copy = false;
        for (AudioPlan& a : plan_.audio) a.copy = a.copy && !a.lowered;
    }
    return std::nullopt;
}

// A rate the encoder refuses to reach: its words say so.
bool encoderFloor(const Encoded& e) {
    return e.lastLines.find("too low") != std::string::npos || e.lastLines.find("Too low") != std::string::npos;
}

std::string wholeKbits(double kbits) {
    std::string text = kbitsArgument(kbits);
    text.pop_back();  // the "k"
    return text;
}

std::optional<int> Conductor::twoPasses() {
    VideoPlan& v = *plan_.video;
    const Encoded first = encode(Pass::First, "/dev/null", std::string(textOf(language_, Text::StagePass1)), 1);
    if (interruption()) return interrupted();
    if (first.status != 0) {
        if (encoderFloor(first))
            return fail(kNothingFits, say(language_, Text::EncoderFloor, {wholeKbits(v.kbits), first.lastLines}));
        return failed(first);
    }
    record_.pass1Runs = 1;
    fit::Bracket bracket;
    const std::string extension = "." + std::string(fit::containerName(plan_.container));
    for (int n = 1; n <= kMostRuns; ++n) {
        const std::string name = scratch_->operator/("pass2-" + std::to_string(n) + extension);
        const Encoded e = encode(Pass::Second, name, std::string(textOf(language_, Text::StagePass2)), n);
        if (interruption()) return interrupted();
        if (e.status != 0) {
            record_.attempts.push_back({"2", v.kbits, std::nullopt, "failed"});
            // A run again that the encoder refuses (MPEG-4 at a rate too low)
            // leaves the file that fitted.
            if (best_) break;
            if (encoderFloor(e))
                return fail(kNothingFits, say(language_, Text::EncoderFloor, {wholeKbits(v.kbits), e.lastLines}));
            return failed(e);
        }
        std::optional<Measured> m;
        weigh(name, "2", v.kbits, m);
        if (!differs_.empty()) break;  // the encoder's fault: correcting the rate will not mend it
        const bool fits = m->fileBytes <= plan_.targetBytes;
        if (fits && (m->fileBytes >= plan_.fill * plan_.targetBytes || (v.capped && v.kbits >= v.sourceKbits))) break;
        if (fits && v.kbits > bracket.underKbits.value_or(0)) {
            bracket.underKbits = v.kbits;
            bracket.underBytes = m->fileBytes;
        } else if (!fits && v.kbits < bracket.overKbits.value_or(v.kbits + 1)) {
            bracket.overKbits = v.kbits;
            bracket.overBytes = m->fileBytes;
        }
        std::optional<double> next =
            fit::nextVideoKbits(v.kbits, m->fileBytes, m->videoBytes, plan_.targetBytes, kAim, bracket);
        if (!next) break;
        if (v.sourceKbits > 0) next = std::min(*next, v.sourceKbits);
        if (std::floor(*next) == std::floor(v.kbits) || *next < 1) break;
        v.kbits = *next;
    }
    return std::nullopt;
}

// Audio alone: encoded (or copied) at the plan's rates, measured, and the
// rates scaled by what the audio's packets took against what they may take.
std::optional<int> Conductor::audioAlone() {
    const std::string extension = "." + std::string(fit::containerName(plan_.container));
    for (int n = 1; n <= kMostRuns; ++n) {
        const std::string name = scratch_->operator/("audio-" + std::to_string(n) + extension);
        double kbits = 0;
        for (const AudioPlan& a : plan_.audio) kbits += a.kbits;
        const Encoded e = encode(Pass::Audio, name, std::string(textOf(language_, Text::StageAudio)), n);
        if (interruption()) return interrupted();
        if (e.status != 0) {
            record_.attempts.push_back({"audio", kbits, std::nullopt, "failed"});
            if (best_) break;
            return failed(e);
        }
        std::optional<Measured> m;
        weigh(name, "audio", kbits, m);
        if (!differs_.empty()) break;
        const bool fits = m->fileBytes <= plan_.targetBytes;
        if (fits && m->fileBytes >= plan_.fill * plan_.targetBytes) break;
        bool copied = true;
        for (const AudioPlan& a : plan_.audio) copied = copied && a.copy;
        if (fits && copied) break;  // as full as the film's own audio makes it
        const double room = kAim * plan_.targetBytes - (m->fileBytes - m->audioBytes);
        if (!(m->audioBytes > 0) || !(room > 0)) break;
        const double scale = room / m->audioBytes;
        bool changed = false;
        for (AudioPlan& a : plan_.audio) {
            const double next = std::max(8.0, std::floor(a.kbits * scale));
            const double ceiling = a.filmKbits > 0 ? std::max(a.filmKbits, 8.0) : next;
            const double rate = std::min(next, fits ? ceiling : next);
            if (std::floor(rate) != std::floor(a.kbits)) changed = true;
            a.copy = false;
            a.kbits = rate;
        }
        if (!changed) break;
    }
    return std::nullopt;
}

// OUT appears by one rename, in the same file system, and only now; an
// interruption is held back while it does.
int Conductor::place() {
    const std::string& out = *options_.output;
    holdInterruptions(true);
    if (interruption()) {
        holdInterruptions(false);
        return interrupted();
    }
    int placed = 0;
    if (options_.force) {
        placed = ::rename(best_->c_str(), out.c_str());
    } else {
        // Not over a file that appeared since the check at the start.
        placed = ::renameat2(AT_FDCWD, best_->c_str(), AT_FDCWD, out.c_str(), RENAME_NOREPLACE);
        if (placed != 0 && (errno == EINVAL || errno == ENOSYS)) placed = ::link(best_->c_str(), out.c_str());
    }
    const int placeError = errno;
    holdInterruptions(false);
    if (placed != 0 && placeError == ENOSPC) return failed(Encoded{true, 0, {}, {}, true});
    if (placed != 0) return fail(kCannot, say(language_, Text::CannotWrite, {shownName(out), std::strerror(placeError)}));
    return kFits;
}

int Conductor::run() {
    const std::string& filmPath = *options_.film;
    const std::string& out = *options_.output;
    if (sameFile(filmPath, out)) return fail(kCannot, say(language_, Text::IsTheFilm, {shownName(out)}));
    struct stat existing {};
    if (!options_.force && ::lstat(out.c_str(), &existing) == 0)
        return fail(kCannot, say(language_, Text::OutputExists, {shownName(out)}));
    const std::optional<std::string> ffmpeg = findOnPath("ffmpeg");
    if (!ffmpeg) return fail(kCannot, say(language_, Text::NoFfmpeg));
    ffmpeg_ = *ffmpeg;
    catchInterruptions();

    auto read = readFilm(filmPath, Counting::Always);
    if (auto* error = std::get_if<FilmError>(&read)) {
        // The film's message, without its prefix and line end.
        std::string message = filmErrorText(language_, *error);
        message = message.substr(std::string_view("velorata-calc: ").size());
        if (!message.empty() && message.back() == '\n') message.pop_back();
        return fail(kCannot, message);
    }
    film_ = std::get<Film>(std::move(read));
    auto planned = planEncode(options_, film_);
    if (const auto* failure = std::get_if<PlanFailure>(&planned)) {
        switch (failure->problem) {
            case PlanProblem::AudioTakesAll:
                return fail(kNothingFits, say(language_, Text::FixedPartTooBig, {fixed(failure->overBytes, 0)}));
            case PlanProblem::NoAudio: return fail(kCannot, say(language_, Text::PlanNoAudio, {shownName(filmPath)}));
            case PlanProblem::CutOutside:
                return fail(kCannot, say(language_, Text::PlanCutOutside, {fixed(film_.seconds, 3)}));
        }
    }
    plan_ = std::get<EncodePlan>(std::move(planned));

    scratch_.emplace(out);
    for (const std::string& swept : scratch_->swept())
        write(stderr, "velorata-calc: " + say(language_, Text::SweptScratch, {shownName(swept)}) + "\n");
    if (!scratch_->made())
        return fail(kCannot, say(language_, Text::NoScratchFolder, {shownName(out), scratch_->error()}));
    // An absolute name: ffmpeg runs in the scratch folder, and a name that
    // starts with "/" is read neither as an option nor as a protocol.
    std::error_code ignored;
    input_ = fs::absolute(filmPath, ignored).string();
    progress_.emplace(options_.json, plan_.seconds);
    coversToFiles();
    if (interruption()) return interrupted();

    std::optional<int> ended;
    if (plan_.copyAll) ended = copyAll();
    if (!ended && !best_) {
        if (plan_.video) {
            measureFrame();
            if (interruption()) return interrupted();
            ended = twoPasses();
        } else {
            ended = audioAlone();
        }
    }
    if (ended) return *ended;
    if (!best_ && !differs_.empty()) return fail(kCannot, say(language_, Text::OutDiffers, {differs_}));
    if (!best_) {
        int runs = 0;
        for (const Attempt& a : record_.attempts) runs += a.pass != "copy";
        char percent[32];
        std::snprintf(percent, sizeof percent, "%.2f", 100 * (smallestOver_ - plan_.targetBytes) / plan_.targetBytes);
        return fail(kNothingFits, say(language_, Text::NothingFitted,
                                      {std::to_string(runs), fixed(smallestOver_ - plan_.targetBytes, 0), percent}));
    }
    if (const int status = place(); status != kFits) return status;

    record_.plan = plan_;
    record_.output = out;
    record_.bytes = bestMeasured_->fileBytes;
    record_.framesOut = videoFrames(bestMeasured_->film);
    record_.secondsOut = bestMeasured_->film.seconds;
    record_.seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    write(stdout, options_.json ? fitJson(record_) : fitText(language_, record_));
    std::fflush(stdout);
    if (record_.bytes < plan_.fill * plan_.targetBytes && !(plan_.video && plan_.video->capped) && !plan_.copyAll)
        write(stderr, say(language_, Text::FillMissed,
                          {fixed(100 * record_.bytes / plan_.targetBytes, 2), fixed(100 * plan_.fill, 1)}));
    return kFits;
}

}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int fitFilm(Language language, const Options& options) { return Conductor(language, options).run(); }

}  // namespace velorata_calc
