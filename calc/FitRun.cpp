// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The order of work: refuse what would harm a file (OUT naming the film, an
// existing OUT), find ffmpeg, read the film, plan the rates and the frame,
// then in a private folder beside OUT either copy the streams (a film that
// already fits) or run pass 1 once and pass 2 up to three times, each into a
// file of its own, measuring each. The fullest file that fits becomes OUT by
// a rename in the same file system; the folder goes, whatever the end.
#include "FitRun.h"

#include "Commands.h"
#include "Encoder.h"
#include "Film.h"
#include "Report.h"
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
#include <optional>
#include <string>
#include <vector>

namespace velorata_calc {

namespace {

namespace fit = engine::fit;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using engine::jsonString;

// Process exit codes, also written as "status" in the JSON error line. The read-error branch of
// fitFilm() writes a literal 2 there, so kCannot must stay 2. An interrupted run returns 128 plus
// the signal number instead, outside this enum.
enum Status { kFits = 0, kNothingFits = 1, kCannot = 2 };

// Pass 2 runs at most this often: once, then twice more.
constexpr int kMostPass2Runs = 3;
// What pass 2 aims at when run again: under the limit by the miss x264
// repeats (about 0.4 %), and above a 97 % fill.
constexpr double kAim = 0.99;
// In percent; fitFilm() divides it by 100. With a target of 700,000,000 bytes, a pass 2 file of
// 679,000,000 or more ends the search.
constexpr double kDefaultFillPercent = 97;

// Takes the text as bytes, not as a format, so a "%" in a film's name or in a message is harmless.
void write(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

// Rounds down, so that the encoder is not asked for more than was planned, and keeps at least 1:
// 871.9 gives "871", 0.4 gives "1". The pass 2 loop compares whole kilobits because this is all
// the encoder sees.
std::string kbitsText(double kbits) { return std::to_string(static_cast<long long>(std::max(1.0, std::floor(kbits)))); }

// The private folder: removed with everything in it when the run ends,
// however it ends. remove_all() does not follow links.
class Scratch {
public:
    // mkdtemp() writes the real name over the X's in `pattern`, so the string is the folder's path
    // afterwards. On failure path_ stays empty, which is what made() and the destructor test. An
    // OUT without a directory part, such as "film.mkv", uses ".".
    explicit Scratch(const std::string& beside) {
        fs::path folder = fs::path(beside).parent_path();
        if (folder.empty()) folder = ".";
        std::string pattern = (folder / ".velorata-fit-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            error_ = std::strerror(errno);
            return;
        }
        std::error_code ignored;
        // Absolute, because the path serves both this process and ffmpeg, whose working directory
        // is the folder itself.
        path_ = fs::absolute(pattern, ignored).string();
    }
    // Two copies would own one folder, and the first to be destroyed would delete it under the
    // other.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    // Runs on each return from fitFilm() after the folder was made. A file renamed to OUT is no
    // longer in here by then, and one that was hard-linked keeps its other name. Errors are
    // dropped, since a destructor must not throw.
    ~Scratch() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    bool made() const { return !path_.empty(); }
    const std::string& error() const { return error_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string error_;
};

// The progress line on a terminal, or JSON lines with --json.
class ProgressLine {
public:
    // With --json the terminal is not even asked about; with neither JSON nor a terminal on
    // standard error, update() returns at once and nothing is shown.
    ProgressLine(bool json, double filmSeconds)
        : json_(json), terminal_(!json && ::isatty(STDERR_FILENO) == 1), seconds_(filmSeconds) {}
    // Call before each encoder run: update() measures its elapsed time from here. Resetting last_
    // to the clock's epoch keeps the previous stage's last update from holding back the first one
    // of this stage.
    void stage(std::string name, int run) {
        stage_ = std::move(name);
        run_ = run;
        started_ = Clock::now();
        last_ = {};
    }
    // `done` is in seconds of film, the same unit as seconds_.
    void update(double done, double speed) {
        if (!json_ && !terminal_) return;
        const auto now = Clock::now();
        // At most four updates a second, however often the encoder reports.
        if (now - last_ < std::chrono::milliseconds(250)) return;
        last_ = now;
        // The encoder may report a little past the film's stated length, hence the clamp; a length
        // of 0 gives 0 % rather than a division by zero.
        const double fraction = seconds_ > 0 ? std::clamp(done / seconds_, 0.0, 1.0) : 0;
        // The time left assumes that the speed so far holds: 30 s spent at a fraction of 0.25
        // gives 30 * 0.75 / 0.25 = 90 s.
        const double elapsed = std::chrono::duration<double>(now - started_).count();
        // Negative while too little is done to tell.
        const double left = fraction > 0.01 ? elapsed * (1 - fraction) / fraction : -1;
        if (json_) {
            write(stdout, "{\"event\": \"progress\", \"stage\": " + jsonString(stage_) +
                              ", \"run\": " + std::to_string(run_) + ", \"percent\": " + fixed(100 * fraction, 1) +
                              ", \"speed\": " + fixed(speed, 2) +
                              ", \"seconds_left\": " + (left >= 0 ? fixed(left, 1) : std::string("null")) + "}\n");
            // Standard output is block-buffered when it is a pipe, so without the flush a driving
            // program would get the events late and in bursts.
            std::fflush(stdout);
            return;
        }
        // Pass 2 run again says which run it is.
        const std::string stage = run_ > 1 ? stage_ + " (" + std::to_string(run_) + ")" : stage_;
        // The carriage return redraws over the previous line, and the "\033[K" written after it
        // wipes what a longer previous line left behind. There is no line end until clear()
        // removes the whole line.
        std::string line = "\rvelorata-calc: " + stage + ": " + std::to_string(static_cast<int>(100 * fraction)) +
                           " %";
        if (speed > 0) line += ", " + fixed(speed, 1) + "x";
        if (left >= 0) line += ", " + std::to_string(static_cast<long long>(std::ceil(left))) + " s left";
        write(stderr, line + "\033[K");
        shown_ = true;
    }
    // Wipes the line so that the next message starts on a clean one. It writes nothing unless a
    // line was drawn, so no escape codes reach a log file.
    void clear() {
        if (shown_) write(stderr, "\r\033[K");
        shown_ = false;
    }

private:
    bool json_;
    bool terminal_;
    double seconds_;
    std::string stage_;
    int run_ = 0;
    Clock::time_point started_{}, last_{};
    bool shown_ = false;
};

// The plan for one audio track of OUT. While `copied` is true, kbits equals filmKbits, since a
// copy cannot change the rate.
struct Track {
    // This is the input's index, used in "-map 0:a:N". The track's place in `tracks` is the
    // output's index, and the two differ once --audio leaves a track out.
    int ordinal = 0;  // among the film's audio streams
    std::string codec;
    // 0 when the film does not tell the rate; such a track is not copied.
    double filmKbits = 0;
    double kbits = 0;  // as it will be in OUT
    bool copied = false;
    bool mono = false;
    bool lowered = false;
};

// Both passes must name the same encoder and the same log: pass 1 writes the statistics once, and
// each pass 2 run reads them. x265 gets its pass number through its own parameter string, the
// others through ffmpeg's -pass.
std::vector<std::string> videoArguments(Codec codec, int pass) {
    const std::string p = std::to_string(pass);
    // The pass log lies in the encoder's working directory, the scratch
    // folder: "pass" there, never the user's.
    switch (codec) {
        case Codec::X264: return {"-c:v", "libx264", "-pass", p, "-passlogfile", "pass"};
        case Codec::X265: return {"-c:v", "libx265", "-x265-params", "pass=" + p + ":stats=pass.log"};
        case Codec::Vp9:
            return {"-c:v", "libvpx-vp9", "-deadline", "good", "-cpu-used", "4", "-row-mt", "1", "-undershoot-pct",
                    "0", "-overshoot-pct", "0", "-pass", p, "-passlogfile", "pass"};
        case Codec::Av1: return {"-c:v", "libaom-av1", "-cpu-used", "6", "-row-mt", "1", "-pass", p, "-passlogfile", "pass"};
        case Codec::Mpeg4: return {"-c:v", "mpeg4", "-vtag", "XVID", "-pass", p, "-passlogfile", "pass"};
    }
    return {};
}

// The difference between the two figures is what the audio and the container took.
struct Measured {
    double fileBytes = 0;
    double videoBytes = 0;
};

// Reads a finished file back with the same reader as the film, so that decisions rest on real
// sizes and not on the rates asked for. Gives nullopt when the file cannot be read as a film.
std::optional<Measured> measure(const std::string& path) {
    auto read = readFilm(path, Counting::Always);
    const Film* film = std::get_if<Film>(&read);
    if (!film) return std::nullopt;
    Measured m;
    m.fileBytes = static_cast<double>(film->fileBytes);
    for (const FilmStream& s : film->streams)
        if (s.kind == StreamKind::Video) m.videoBytes += static_cast<double>(s.packetBytes);
    return m;
}

}  // namespace

// Compares device and inode, so another spelling of the path, a symbolic link or a hard link to
// the film is recognised too. When either cannot be looked up, as with an OUT that does not exist
// yet, the answer is false.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The caller must have set film, output, container and codec: they are dereferenced without a
// check. Returns a Status, or 128 plus the signal number after an interruption.
int fitFilm(Language language, const Options& options) {
    const auto start = Clock::now();
    const std::string& filmPath = *options.film;
    const std::string& out = *options.output;
    const fit::Container container = *options.container;
    const Codec codec = *options.codec;
    const double target = options.targetBytes;

    // Every failure: its message on standard error, and with --json a line
    // that a driving program reads too.
    const auto fail = [&](int status, const std::string& message) {
        write(stderr, "velorata-calc: " + message + "\n");
        if (options.json) {
            write(stdout, "{\"event\": \"error\", \"status\": " + std::to_string(status) +
                              ", \"message\": " + jsonString(message) + "}\n");
            std::fflush(stdout);
        }
        return status;
    };

    // Checked even with --force, because the final rename would put the new file in the film's
    // place.
    if (sameFile(filmPath, out))
        return fail(kCannot, say(language, Text::IsTheFilm, {shownName(out)}));
    struct stat existing {};
    // lstat() looks at the name itself, so a symbolic link that points nowhere counts as an
    // existing OUT as well.
    if (!options.force && ::lstat(out.c_str(), &existing) == 0)
        return fail(kCannot, say(language, Text::OutputExists, {shownName(out)}));
    const std::optional<std::string> ffmpeg = findOnPath("ffmpeg");
    if (!ffmpeg)
        return fail(kCannot, say(language, Text::NoFfmpeg));
    // Comes before the scratch folder is made: an interruption is then noted and answered by a
    // normal return, which lets the destructor remove the folder.
    catchInterruptions();

    auto read = readFilm(filmPath, Counting::Always);
    if (auto* error = std::get_if<FilmError>(&read)) {
        // The film's message, without its prefix and line end in JSON.
        std::string message = filmErrorText(language, *error);
        // filmErrorText() brings its own prefix and line end, so this branch does not go through
        // fail(), which would add both a second time.
        write(stderr, message);
        // Cuts by length alone, so the text must begin with exactly this prefix; substr() throws
        // if the message is shorter than that.
        message = message.substr(std::string_view("velorata-calc: ").size());
        if (!message.empty() && message.back() == '\n') message.pop_back();
        if (options.json)
            write(stdout, "{\"event\": \"error\", \"status\": 2, \"message\": " + jsonString(message) + "}\n");
        return kCannot;
    }
    const Film film = std::get<Film>(std::move(read));
    // These pointers point into film.streams, so `film` must stay alive and unchanged until the
    // report is written. Only the first video stream counts, matching the "0:v:0" mapped below.
    const FilmStream* video = nullptr;
    std::vector<const FilmStream*> filmAudio;
    for (const FilmStream& s : film.streams) {
        if (s.kind == StreamKind::Video && !video) video = &s;
        if (s.kind == StreamKind::Audio) filmAudio.push_back(&s);
    }
    const double seconds = film.seconds;
    // --fps wins, then the film's own rate if it is above zero, then the assumed one.
    const double fps = options.fps.value_or(film.fps && *film.fps > 0 ? *film.fps : fit::kAssumedFps);
    const double margin = options.marginPercent.value_or(fit::defaultMarginPercent(container));
    const double fill = options.fillPercent.value_or(kDefaultFillPercent) / 100;
    // Kilobits of 1000 bits: 900,000,000 bytes over 6000 s give 1200 kbit/s. Without a video
    // stream it is 0, which below means "unknown" and switches the cap off.
    const double sourceVideoKbits = video ? static_cast<double>(video->packetBytes) * 8 / 1000 / seconds : 0;

    // The audio: the film's tracks, or as many as --audio names (0: none).
    const fit::AudioCodec audioCodec = fit::audioCodecOf(container);
    std::vector<Track> tracks;
    const bool audioGiven = !options.audio.empty();
    // With --audio, rates are matched to tracks by position. For three tracks, "128, 0" plans the
    // first at up to 128, leaves out the second (continue) and drops the third, which has no entry
    // (break).
    for (std::size_t i = 0; i < filmAudio.size(); ++i) {
        Track t;
        t.ordinal = static_cast<int>(i);
        t.codec = filmAudio[i]->codec;
        t.filmKbits = filmAudio[i]->kbits.value_or(0);
        double asked = t.filmKbits;
        if (audioGiven) {
            if (i >= options.audio.size()) break;
            asked = engine::numberOfText(options.audio[i]);
            // Written as a negation so that NaN is left out along with zero and negative numbers.
            if (!(asked > 0)) continue;
        }
        // A copy needs a codec the container takes and a known rate no higher than the one asked.
        // With 128 asked, AAC at 96 may be copied as it is, while AAC at 192 is encoded again.
        t.copied = fit::containerTakesAudio(container, t.codec) && t.filmKbits > 0 && t.filmKbits <= asked;
        // Encoding again does not raise the rate above the film's: 256 asked for a track of 192
        // gives 192. When the film's rate is unknown, the asked one stands.
        t.kbits = t.copied ? t.filmKbits : (t.filmKbits > 0 ? std::min(asked, t.filmKbits) : asked);
        tracks.push_back(t);
    }
    // Estimates the packets in OUT, one per video frame plus each track's audio packets, because
    // the container's overhead is worked out from that number. A copied track counts with its own
    // codec, the others with the codec they will be encoded to.
    const auto packetsOf = [&] {
        double packets = seconds * fps;
        for (const Track& t : tracks)
            packets += seconds * fit::audioPacketsPerSecond(t.copied ? (t.codec == "aac"   ? fit::AudioCodec::Aac
                                                                        : t.codec == "mp3" ? fit::AudioCodec::Mp3
                                                                                           : fit::AudioCodec::Opus)
                                                                     : audioCodec);
        return packets;
    };
    const double overhead = fit::overheadBytes(container, packetsOf());
    // The rate that all streams share once margin and overhead are taken off. If streamBytes()
    // leaves 700,000,000 bytes for 5600 s, that is 1000 kbit/s.
    const double budgetKbits = fit::streamBytes(target, margin, overhead) * 8 / 1000 / seconds;
    // Audio that would take more than a third of the budget is lowered,
    // unless --audio said what it wants.
    if (!audioGiven && !tracks.empty()) {
        double highest = 0;
        for (const Track& t : tracks) highest = std::max(highest, t.kbits);
        // One rate is worked out from the highest track and applied to those above it; a lower
        // track keeps its rate and may still be copied. A lowered track loses its copy, since only
        // encoding can change its rate.
        const fit::AudioRate rate = fit::audioRateFor(highest, static_cast<int>(tracks.size()), budgetKbits);
        if (rate.lowered)
            for (Track& t : tracks)
                if (t.kbits > rate.kbits) t = Track{t.ordinal, t.codec, t.filmKbits, rate.kbits, false, rate.mono, true};
    }
    double audioKbits = 0;
    for (const Track& t : tracks) audioKbits += t.kbits;
    // Summed after the lowering, so video gets what it freed: a budget of 1000 with 128 of audio
    // leaves 872 kbit/s.
    double videoKbits = budgetKbits - audioKbits;
    if (!(videoKbits >= 1))
        return fail(kNothingFits, say(language, Text::AudioTakesAll));
    // Never more than the film's own video rate: that would only grow it.
    const bool capped = sourceVideoKbits > 0 && videoKbits > sourceVideoKbits;
    // `capped` is kept for later: it lets the pass 2 loop stop below the wanted fill, and the
    // report mentions it.
    if (capped) videoKbits = sourceVideoKbits;

    const int sourceWidth = options.width.value_or(film.width.value_or(0));
    const int sourceHeight = options.height.value_or(film.height.value_or(0));
    const double floor = fit::bitsPerPixelFloor(codecName(codec));
    // The last member is `scaled`. With --width the given size goes to the scale filter as it is;
    // otherwise frameFor() chooses one for the rate, provided that the film's size is known.
    fit::Frame frame{sourceWidth, sourceHeight, options.width.has_value()};
    if (!options.width && sourceWidth > 0 && sourceHeight > 0)
        frame = fit::frameFor(videoKbits, sourceWidth, sourceHeight, fps, floor);

    // Made only after the checks and the planning, so a refused request leaves nothing on disk.
    Scratch scratch(out);
    if (!scratch.made())
        return fail(kCannot, say(language, Text::NoScratchFolder, {shownName(out), scratch.error()}));
    const std::string logFile = scratch / "ffmpeg.log";
    const std::string extension = "." + std::string(fit::containerName(container));
    // An absolute name: ffmpeg runs in the scratch folder, and a name that
    // starts with "/" is read neither as an option nor as a protocol.
    std::error_code ignored;
    const std::string input = fs::absolute(filmPath, ignored).string();
    ProgressLine progress(options.json, seconds);
    // Runs ffmpeg once with the shared options and input in front and the stage's own arguments
    // behind. Progress comes over descriptor 3, apart from ffmpeg's messages. The result is not
    // judged here: callers ask interruption() first, because an interrupted ffmpeg also ends with
    // a failure status.
    const auto run = [&](std::vector<std::string> tail, const std::string& stage, int n) {
        std::vector<std::string> args = {"ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-v", "warning",
                                         "-progress", "pipe:3", "-y", "-i", input};
        args.insert(args.end(), tail.begin(), tail.end());
        progress.stage(stage, n);
        const Encoded e = runEncoder(*ffmpeg, args, scratch.path(), logFile,
                                     [&](double done, double speed) { progress.update(done, speed); });
        progress.clear();
        return e;
    };
    // Tells three ends apart: not started, ended with a status, or ended by a signal (a negative
    // status). Line ends are trimmed because fail() adds one.
    const auto failed = [&](const Encoded& e) {
        std::string message = say(language, Text::FfmpegFailed);
        if (!e.started) message += " (" + *ffmpeg + ": " + e.error + ")";
        else if (e.status >= 0) message += say(language, Text::WithStatus, {std::to_string(e.status)});
        else message += say(language, Text::EndedBySignal);
        if (!e.lastLines.empty()) message += say(language, Text::LastLines, {e.lastLines});
        while (!message.empty() && message.back() == '\n') message.pop_back();
        return fail(kCannot, message);
    };
    // The shell's convention: SIGINT, signal 2, gives 130.
    const auto interrupted = [&] { return 128 + interruption(); };

    // Built once and used by each pass 2 run; pass 1 leaves audio out.
    std::vector<std::string> audioArgs;
    bool opus = false;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const Track& t = tracks[i];
        const std::string n = std::to_string(i);
        // Input index here, output index `n` in the options after it. With --audio rates of 128, 0
        // and 96, the film's third track is mapped as "0:a:2" but set through "-c:a:1".
        audioArgs.insert(audioArgs.end(), {"-map", "0:a:" + std::to_string(t.ordinal)});
        if (t.copied) {
            audioArgs.insert(audioArgs.end(), {"-c:a:" + n, "copy"});
            continue;
        }
        audioArgs.insert(audioArgs.end(), {"-c:a:" + n, audioEncoderName(audioCodec), "-b:a:" + n, kbitsText(t.kbits) + "k"});
        if (t.mono) audioArgs.insert(audioArgs.end(), {"-ac:a:" + n, "1"});
        opus = opus || audioCodec == fit::AudioCodec::Opus;
    }
    // Opus is variable by default and overshoots "128k" by up to a tenth.
    if (opus) audioArgs.insert(audioArgs.end(), {"-vbr", "off"});
    if (tracks.empty()) audioArgs.push_back("-an");

    // A film that already fits, in streams the container takes, is copied.
    bool copied = false;
    int pass2Runs = 0;
    std::optional<std::string> best;
    // bestBytes is 0 until a file fits, and smallestOver is 0 until one is too large.
    double bestBytes = 0, bestKbits = 0, smallestOver = 0;
    std::string runsJson;  // each pass 2: the rate asked and the bytes it gave
    const std::string muxer = muxerName(container);
    bool allCopyable = video && fit::containerTakesVideo(container, video->codec) && !options.width && !options.fps;
    // One track that has to be encoded rules the copy out, just as --width and --fps do: a copy
    // can change neither rate nor frame.
    for (const Track& t : tracks) allCopyable = allCopyable && t.copied;
    if (allCopyable && static_cast<double>(film.fileBytes) <= target) {
        const std::string name = "copy" + extension;
        std::vector<std::string> tail = {"-map", "0:v:0"};
        for (const Track& t : tracks) tail.insert(tail.end(), {"-map", "0:a:" + std::to_string(t.ordinal)});
        if (tracks.empty()) tail.push_back("-an");
        // "./" is the scratch folder, ffmpeg's working directory.
        tail.insert(tail.end(), {"-c", "copy", "-f", muxer, "./" + name});
        const Encoded e = run(tail, say(language, Text::StageCopy), 1);
        if (interruption()) return interrupted();
        if (e.status != 0) return failed(e);
        // Measured, because another container can make the copy larger than the film was. If it is
        // over the target or cannot be read, that is no failure: `copied` stays false and the film
        // is encoded.
        const std::optional<Measured> m = measure(scratch / name);
        if (m && m->fileBytes <= target) {
            copied = true;
            best = scratch / name;
            bestBytes = m->fileBytes;
            bestKbits = sourceVideoKbits;
        }
    }

    if (!copied) {
        // The same filters go into both passes: the statistics of pass 1 describe its frames one
        // by one, so pass 2 must see the same size and frame rate.
        std::vector<std::string> filters;
        if (frame.scaled)
            filters = {"-vf", "scale=" + std::to_string(frame.width) + ":" + std::to_string(frame.height)};
        if (options.fps) {
            char rate[32];
            // Six significant digits: 23.976 stays "23.976", and 30000/1001 becomes "29.97".
            std::snprintf(rate, sizeof rate, "%.6g", *options.fps);
            filters.insert(filters.end(), {"-r", rate});
        }
        double rate = videoKbits;
        std::vector<std::string> pass1 = {"-map", "0:v:0"};
        pass1.insert(pass1.end(), filters.begin(), filters.end());
        const auto v1 = videoArguments(codec, 1);
        pass1.insert(pass1.end(), v1.begin(), v1.end());
        // Only the pass log matters here, so the output is thrown away. "/dev/null" has no
        // extension to tell the format, so -f names it.
        pass1.insert(pass1.end(), {"-b:v", kbitsText(rate) + "k", "-an", "-f", muxer, "/dev/null"});
        const Encoded first = run(pass1, say(language, Text::StagePass1), 1);
        if (interruption()) return interrupted();
        if (first.status != 0) return failed(first);

        // Holds the highest rate seen to fit and the lowest seen to be too large, to narrow the
        // next guess.
        fit::Bracket bracket;
        for (;;) {
            ++pass2Runs;
            // A file per run, so that a later, worse run cannot overwrite the best one.
            const std::string name = "pass2-" + std::to_string(pass2Runs) + extension;
            std::vector<std::string> pass2 = {"-map", "0:v:0"};
            pass2.insert(pass2.end(), filters.begin(), filters.end());
            const auto v2 = videoArguments(codec, 2);
            pass2.insert(pass2.end(), v2.begin(), v2.end());
            pass2.insert(pass2.end(), {"-b:v", kbitsText(rate) + "k"});
            pass2.insert(pass2.end(), audioArgs.begin(), audioArgs.end());
            pass2.insert(pass2.end(), {"-f", muxer, "./" + name});
            const Encoded e = run(pass2, say(language, Text::StagePass2), pass2Runs);
            if (interruption()) return interrupted();
            // A run again that the encoder refuses (MPEG-4 at a rate too low)
            // leaves the file that fitted.
            if (e.status != 0 && best) break;
            // With nothing that fits yet, there is no file to fall back on.
            if (e.status != 0) return failed(e);
            const std::optional<Measured> m = measure(scratch / name);
            if (!m) return fail(kCannot, say(language, Text::NotReadBack));
            const bool fits = m->fileBytes <= target;
            runsJson += std::string(runsJson.empty() ? "" : ", ") + "{\"kbits\": " + kbitsText(rate) +
                        ", \"bytes\": " + fixed(m->fileBytes, 0) + "}";
            // Keeps the fullest, not the latest: after runs at 95 % and 101 % of the target, the
            // first file stays the best.
            if (fits && m->fileBytes > bestBytes) {
                best = scratch / name;
                bestBytes = m->fileBytes;
                bestKbits = rate;
            }
            // Needed only for the message when nothing fits.
            if (!fits && (smallestOver == 0 || m->fileBytes < smallestOver)) smallestOver = m->fileBytes;
            // Full enough, or as full as the film's own rate allows.
            if (fits && (m->fileBytes >= fill * target || (capped && rate >= sourceVideoKbits))) break;
            if (pass2Runs == kMostPass2Runs) break;
            // Each end moves only inwards: 900 that fits and 950 that does not leave the range 900
            // to 950. The fallback rate + 1 makes the test true while no upper end is known.
            if (fits && rate > bracket.underKbits.value_or(0)) {
                bracket.underKbits = rate;
                bracket.underBytes = m->fileBytes;
            } else if (!fits && rate < bracket.overKbits.value_or(rate + 1)) {
                bracket.overKbits = rate;
                bracket.overBytes = m->fileBytes;
            }
            std::optional<double> next =
                fit::nextVideoKbits(rate, m->fileBytes, m->videoBytes, target, kAim, bracket);
            if (!next) break;
            // The correction may ask for more than the film's own video rate, so the cap is
            // applied again.
            if (sourceVideoKbits > 0) next = std::min(*next, sourceVideoKbits);
            // The encoder gets whole kilobits, so 871.2 after 871.9 would repeat the same command;
            // stop instead of spending a run on it.
            if (std::floor(*next) == std::floor(rate) || *next < 1) break;
            rate = *next;
        }
    }

    if (!best) {
        // Reached only after at least one measured run, each of them over the target, so
        // smallestOver is set. A target of 1,000,000 and a smallest file of 1,012,300 give "12300"
        // and "1.23".
        char over[64];
        std::snprintf(over, sizeof over, "%.0f", smallestOver - target);
        char percent[32];
        std::snprintf(percent, sizeof percent, "%.2f", 100 * (smallestOver - target) / target);
        return fail(kNothingFits, say(language, Text::NothingFitted, {std::to_string(pass2Runs), over, percent}));
    }

    // OUT appears by one rename, in the same file system, and only now; an
    // interruption is held back while it does.
    holdInterruptions(true);
    // Answers an interruption that came after the last encoder run, while OUT is still untouched.
    if (interruption()) {
        holdInterruptions(false);
        return interrupted();
    }
    int placed = 0;
    if (options.force) {
        // rename() replaces an existing OUT in one step, so a reader sees either the old file or
        // the whole new one.
        placed = ::rename(best->c_str(), out.c_str());
    } else {
        // Not over a file that appeared since the check at the start.
        placed = ::renameat2(AT_FDCWD, best->c_str(), AT_FDCWD, out.c_str(), RENAME_NOREPLACE);
        // These errors mean that the file system or the kernel lacks RENAME_NOREPLACE. link() also
        // refuses an existing name, and the file's first name goes with the scratch folder.
        if (placed != 0 && (errno == EINVAL || errno == ENOSYS)) placed = ::link(best->c_str(), out.c_str());
    }
    // Saved at once, since the call that follows may change errno.
    const int placeError = errno;
    holdInterruptions(false);
    if (placed != 0)
        return fail(kCannot, say(language, Text::CannotWrite, {shownName(out), std::strerror(placeError)}));

    // The report.
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    // 0 in the report when there is no value to give.
    const double bpp = fit::bitsPerPixel(bestKbits, frame.width, frame.height, fps).value_or(0);
    if (options.json) {
        // One object on one line, like the progress and error events. video->codec is reached only
        // for a copy, which requires a video stream.
        std::string json = "{\"event\": \"result\", \"output\": " + jsonString(out) +
                           ", \"bytes\": " + fixed(bestBytes, 0) + ", \"target_bytes\": " + fixed(target, 0) +
                           ", \"fill_percent\": " + fixed(100 * bestBytes / target, 3) +
                           ", \"copied\": " + (copied ? "true" : "false") +
                           ", \"video\": {\"codec\": " + jsonString(copied ? video->codec : std::string(codecName(codec))) +
                           ", \"kbits\": " + fixed(bestKbits, 3) + ", \"kbits_unit\": \"kilobits of 1000 bits per second\"" +
                           ", \"width\": " + std::to_string(frame.width) + ", \"height\": " + std::to_string(frame.height) +
                           ", \"scaled\": " + (frame.scaled && !copied ? "true" : "false") +
                           ", \"fps\": " + fixed(fps, 3) + ", \"bits_per_pixel\": " + fixed(bpp, 4) +
                           ", \"bits_per_pixel_floor\": " + fixed(floor, 3) +
                           ", \"capped_at_film_rate\": " + (capped ? "true" : "false") + "}, \"audio\": [";
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            const Track& t = tracks[i];
            json += std::string(i ? ", " : "") + "{\"codec\": " +
                    jsonString(t.copied ? t.codec : audioEncoderName(audioCodec)) + ", \"kbits\": " + fixed(t.kbits, 3) +
                    ", \"copied\": " + (t.copied ? "true" : "false") + ", \"lowered\": " + (t.lowered ? "true" : "false") +
                    ", \"mono\": " + (t.mono ? "true" : "false") + "}";
        }
        // A copy reports 0 runs of both passes and an empty "runs" list.
        json += "], \"pass1_runs\": " + std::to_string(copied ? 0 : 1) + ", \"pass2_runs\": " + std::to_string(pass2Runs) +
                ", \"runs\": [" + runsJson + "]" +
                ", \"seconds\": " + fixed(took, 2) + "}\n";
        write(stdout, json);
        return kFits;
    }
    std::string text = say(language, Text::FitBytes,
                           {shownName(out), fixed(bestBytes, 0), fixed(100 * bestBytes / target, 2), fixed(target, 0)});
    if (copied) {
        text += textOf(language, Text::FitCopied);
    } else {
        text += say(language, Text::FitVideo,
                    {codecName(codec), kbitsText(bestKbits),
                     std::to_string(frame.width) + "x" + std::to_string(frame.height), fixed(fps, 3), fixed(bpp, 3)});
        // Said only when the planner chose the size; someone who gave --width knows it already.
        if (frame.scaled && !options.width)
            text += say(language, Text::FitScaled,
                        {std::to_string(sourceWidth) + "x" + std::to_string(sourceHeight), fixed(floor, 3)});
        if (capped) text += textOf(language, Text::FitCapped);
    }
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const Track& t = tracks[i];
        // A copied track shows the film's own rate with one decimal, an encoded one the planned
        // rate without decimals.
        text += "audio " + std::to_string(i + 1) + ": " + (t.copied ? t.codec : audioEncoderName(audioCodec)) + ", " +
                fixed(t.kbits, t.copied ? 1 : 0) + " kbit/s" + (t.mono ? ", mono" : "") +  // the same in both languages
                std::string(textOf(language, t.copied ? Text::FitAudioCopied : Text::FitAudioEncoded));
        // Names the film's rate, so that the listener can see how far the track was lowered.
        if (t.lowered) text += say(language, Text::FitAudioLowered, {fixed(t.filmKbits, 0)});
        text += "\n";
    }
    if (tracks.empty()) text += textOf(language, Text::FitNoAudio);
    if (!copied)
        text += say(language, pass2Runs == 1 ? Text::FitPassesOnce : Text::FitPasses, {std::to_string(pass2Runs)});
    text += say(language, Text::FitTime, {fixed(took, 1)});
    write(stdout, text);
    return kFits;
}

}  // namespace velorata_calc
