// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// velorata-calc: Velorata's two computations from a command line, for
// scripts. It runs the window's own handler bodies (engine/) on the inputs
// given, so that it prints what the window shows; it links no Qt. Given a
// film, a container or a check to make, it reads the film through the film
// module, which only then loads libavformat.
#include "Commands.h"
#include "Film.h"
#include "FitConductor.h"
#include "WindowInputs.h"
#include "MediaTables.h"
#include "Messages.h"
#include "Options.h"
#include "Report.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace velorata_calc;

enum ExitStatus { kResult = 0, kFailed = 1, kUsage = 2, kOutputFailed = 3 };
// A film that cannot be read is a wrong input, as a wrong command line is;
// it keeps status 1 for a check's "does not fit".
constexpr int kFilmFailed = kUsage;

void write(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

// Standard output is flushed and checked before the status says anything was
// printed: a full disc or a closed file must not pass for a result.
int finish(Language language, int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        write(stderr, outputFailedText(language, std::strerror(errno != 0 ? errno : EIO)));
        return kOutputFailed;
    }
    return status;
}

// Reads the film, with a progress line on a terminal once counting its
// packets has taken more than a second. The computation and the check are of
// a video's rate: audio alone is refused here, though readFilm() reads it.
std::variant<Film, FilmError> read(Language language, const std::string& path, Counting counting) {
    const auto start = std::chrono::steady_clock::now();
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    bool shown = false;
    auto result = readFilm(path, counting, [&](double fraction) {
        if (!terminal || std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) return;
        write(stderr, "\r" + countingText(language, fraction));
        shown = true;
    });
    if (shown) write(stderr, "\r\033[K");
    if (const auto* film = std::get_if<Film>(&result);
        film && std::none_of(film->streams.begin(), film->streams.end(),
                             [](const FilmStream& s) { return s.kind == StreamKind::Video; }))
        return FilmError{FilmProblem::NoVideo, path, {}};
    return result;
}

// The window's conversion error for a length or rate it could not read: the
// option and its value.
void nameTheValue(Language language, const Options& options, const engine::calc::Outcome& outcome) {
    const auto unreadable = [](const std::string& text) {
        try {
            (void)engine::numberOfText(text);
            return false;
        } catch (const engine::Exception&) {
            return true;
        }
    };
    if (options.request.length && unreadable(*options.request.length))
        write(stderr, badValueText(language, "--length", *options.request.length, false));
    else if (options.request.function == engine::calc::Function::FileSize && unreadable(outcome.rate))
        write(stderr, badValueText(language, "--rate", outcome.rate, false));
}

int run(Language language, const Options& options) {
    // Commands that would write onto the film itself, whatever the spelling
    // of either name.
    if (options.ffmpeg && options.film && options.output && sameFile(*options.film, *options.output)) {
        write(stderr, "velorata-calc: " + say(language, Text::IsTheFilm, {shownName(*options.output)}) + "\n");
        return kUsage;
    }
    std::optional<Film> film;
    if (options.film) {
        auto read_ = read(language, *options.film, Counting::AsNeeded);
        if (auto* error = std::get_if<FilmError>(&read_)) {
            write(stderr, filmErrorText(language, *error));
            return kFilmFailed;
        }
        film = std::get<Film>(std::move(read_));
    }
    std::variant<Plan, UnknownAudioRate> planned;
    try {
        planned = planOf(options, film ? &*film : nullptr);
    } catch (const engine::Exception& e) {
        // A length so long that its packets, or the bytes they cost, are
        // beyond the range of numbers: the window's conversion error.
        write(stderr, e.message() + ".\n");
        return kFailed;
    }
    if (const auto* unknown = std::get_if<UnknownAudioRate>(&planned)) {
        write(stderr, unknownAudioRateText(language, *options.film, unknown->stream));
        return kFilmFailed;
    }
    const Plan& plan = std::get<Plan>(planned);
    const engine::calc::Outcome outcome = engine::calc::run(plan.request);
    if (options.json) write(stdout, jsonReport(options, plan, outcome));
    else if (options.ffmpeg && !outcome.failed() && outcome.siBitRate)
        write(stdout, ffmpegScript(options, plan, *outcome.siBitRate));
    else write(stdout, plainReport(language, options, plan, outcome));
    // The result before the message about it, on a terminal or in one pipe.
    std::fflush(stdout);
    // The window's error display: the message and a full stop.
    if (outcome.error) {
        write(stderr, *outcome.error + ".\n");
        nameTheValue(language, options, outcome);
    } else if (outcome.failed()) {
        write(stderr, erroreText(language, options.request.function));
    } else if (const auto bpp = bitsPerPixelOf(plan, outcome)) {
        // Too few bits for the frame: the picture would be blocks.
        const Codec codec = options.codec.value_or(
            plan.container == engine::fit::Container::Webm  ? Codec::Vp9
            : plan.container == engine::fit::Container::Avi ? Codec::Mpeg4
                                                            : Codec::X264);
        const double floor = videoCodec(codec).bitsPerPixelFloor;
        if (*bpp < floor) write(stderr, fewBitsText(language, *bpp, floor, codecName(codec)));
    }
    return finish(language, outcome.failed() ? kFailed : kResult);
}

// A finished file against its limit: exit 0 when it fits, 1 when it does not.
int check(Language language, const Options& options) {
    auto read_ = read(language, *options.film, Counting::Always);
    if (auto* error = std::get_if<FilmError>(&read_)) {
        write(stderr, filmErrorText(language, *error));
        return kFilmFailed;
    }
    const Film film = std::get<Film>(std::move(read_));
    const double fileBytes = static_cast<double>(film.fileBytes);
    const bool fits = fileBytes <= options.targetBytes;
    // Under this fill, a pass more is worth its time.
    constexpr double kFullEnough = 0.97;
    // A second pass lands closer to its rate than the first: a percent keeps
    // it under.
    constexpr double kCheckMarginPercent = 1.0;

    double videoBytes = 0;
    for (const FilmStream& stream : film.streams)
        if (stream.kind == StreamKind::Video) videoBytes += static_cast<double>(stream.packetBytes);
    const double requested = options.requestedKbits.value_or(videoBytes * 8 / 1000 / film.seconds);
    std::optional<std::string> corrected;
    bool hopeless = false;
    if (!fits || fileBytes < kFullEnough * options.targetBytes) {
        const double aim = 1 - options.marginPercent.value_or(kCheckMarginPercent) / 100;
        const auto rate = engine::fit::correctedVideoKbits(requested, fileBytes, videoBytes, options.targetBytes, aim);
        if (rate && std::isfinite(*rate)) corrected = engine::flooredText(*rate);
        else hopeless = true;
    }
    if (options.json) {
        write(stdout, jsonCheck(film, options.targetBytes, fits,
                                options.requestedKbits ? options.requestedKbits : std::optional<double>(requested),
                                corrected));
    } else {
        write(stdout, checkText(language, fits, fileBytes, options.targetBytes));
        if (corrected) write(stdout, onePassMoreText(language, *corrected));
    }
    std::fflush(stdout);
    if (hopeless) write(stderr, noPassHelpsText(language));
    return finish(language, fits ? kResult : kFailed);
}

}  // namespace

int main(int argc, char** argv) {
    // Numbers in and out with a full stop, whatever the locale.
    engine::setDecimalSeparatorOverride('.');
    const Language language = languageFromEnvironment();

    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::variant<Options, Usage, BadValue> parsed;
    try {
        parsed = parseArguments(args);
    } catch (const engine::Exception& e) {
        // Audio rates that add up beyond the double range.
        write(stderr, e.message() + ".\n");
        return kFailed;
    }
    if (const auto* usage = std::get_if<Usage>(&parsed)) {
        write(stderr, usageText(language, *usage));
        return kUsage;
    }
    if (const auto* bad = std::get_if<BadValue>(&parsed)) {
        // A value beyond the double range, which the window cannot convert either.
        write(stderr, bad->message + ".\n");
        write(stderr, badValueText(language, bad->option, bad->value, true));
        return kFailed;
    }
    const Options& options = std::get<Options>(parsed);
    if (options.help) {
        write(stdout, helpText(language));
        return finish(language, kResult);
    }
    if (options.version) {
        write(stdout, versionText());
        return finish(language, kResult);
    }
    if (options.mode == Mode::Check) return check(language, options);
    if (options.mode == Mode::Fit) return finish(language, fitFilm(language, options));
    return run(language, options);
}
