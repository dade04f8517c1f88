// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Commands.h"

#include "EncodePlan.h"
#include "FfmpegArguments.h"

namespace velorata_calc {

namespace {

namespace fit = engine::fit;

constexpr std::string_view kInputPlaceholder = "INPUT";
// ffmpeg's own name for the pass log, in the folder the commands run in.
constexpr const char* kPassLog = "ffmpeg2pass";

// Characters a shell word may hold unquoted.
bool plain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '/' ||
           c == '_' || c == '-' || c == '+' || c == ',' || c == '=' || c == ':';
}

double numberOr(const std::string& text, double otherwise) {
    try {
        return engine::numberOfText(text);
    } catch (const engine::Exception&) {
        return otherwise;
    }
}

// What the window's inputs say of a film not read: its length, a video
// stream of the frame given (or none known), and the audio tracks at the
// rates given.
Film filmOfInputs(const Plan& plan) {
    Film film;
    film.seconds = plan.seconds > 0 ? plan.seconds : 1;
    film.fps = plan.fps;
    FilmStream video;
    video.kind = StreamKind::Video;
    video.width = plan.width.value_or(0);
    video.height = plan.height.value_or(0);
    video.frameRate = plan.fps;
    film.streams.push_back(video);
    for (const AudioTrack& track : plan.audio) {
        FilmStream audio;
        audio.index = static_cast<int>(film.streams.size());
        audio.kind = StreamKind::Audio;
        audio.codec = track.codec.value_or("");
        audio.kbits = numberOr(track.kbits, 0);
        film.streams.push_back(audio);
    }
    return film;
}

std::string commandLine(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& a : args) line += " " + (a == kInputPlaceholder ? a : shellQuoted(a));
    return line;
}

}  // namespace

std::string shellQuoted(std::string_view text) {
    if (!text.empty()) {
        bool allPlain = true;
        for (char c : text) allPlain = allPlain && plain(c);
        if (allPlain) return std::string(text);
    }
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

std::string ffmpegFileName(std::string_view path) {
    if (path.starts_with('/') || path.starts_with("./") || path.starts_with("../")) return std::string(path);
    return "./" + std::string(path);
}

std::string ffmpegScript(const Options& options, const Plan& windowPlan, const std::string& videoKbits) {
    const fit::Container container = *windowPlan.container;
    const Codec codec = *options.codec;
    // The plan fit makes, at the window's video rate; no samples are encoded
    // to choose the frame, so the floor chooses it.
    const Film film = windowPlan.film ? *windowPlan.film : filmOfInputs(windowPlan);
    Options asked = options;
    asked.mode = Mode::Fit;
    asked.targetBytes = windowPlan.targetBytes;
    if (!windowPlan.film) asked.audio.clear();  // the tracks above are at the rates given
    auto planned = planEncode(asked, film);
    if (std::holds_alternative<PlanFailure>(planned)) return {};
    EncodePlan plan = std::get<EncodePlan>(std::move(planned));
    plan.copyAll = false;
    if (plan.video) {
        plan.video->copy = false;
        plan.video->kbits = engine::numberOfText(videoKbits);
    }
    // A cover goes into Matroska only as a file of its own, which fit makes.
    if (containerRow(container).coversAsFiles) plan.covers.clear();

    const std::string input = options.film ? ffmpegFileName(*options.film) : std::string(kInputPlaceholder);
    const std::string outputPlaceholder = "OUTPUT." + std::string(fit::containerName(container));
    const std::string output = options.output ? ffmpegFileName(*options.output) : outputPlaceholder;

    std::string script = "# velorata-calc: two passes of " + std::string(codecName(codec)) + " at " + videoKbits +
                         " kbit/s (k = 1000 bits) into " + std::string(fit::containerName(container)) + "\n";
    if (!options.film)
        script += "# " + std::string(kInputPlaceholder) + " stands for the film: put its file name in its place.\n";
    if (!options.output)
        script += "# " + outputPlaceholder + " stands for the file to write: put its name in its place.\n";
    // -nostdin: a script piped into sh is sh's standard input, which FFmpeg
    // would otherwise read its keys from, eating the next command. Without
    // -y, an existing output file stays: FFmpeg stops at it. Pass 1 writes
    // to /dev/null (-y: FFmpeg takes it for an existing file).
    script += "ffmpeg -nostdin -y" + commandLine(passArguments(plan, Pass::First, {input, "/dev/null", kPassLog, {}})) +
              " &&\n";
    script += "ffmpeg -nostdin" + commandLine(passArguments(plan, Pass::Second, {input, output, kPassLog, {}})) + "\n";
    return script;
}

}  // namespace velorata_calc
