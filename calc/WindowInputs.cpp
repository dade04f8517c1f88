// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "WindowInputs.h"

namespace velorata_calc {

namespace {

namespace fit = engine::fit;

fit::AudioCodec audioCodecNamed(const std::string& name) {
    if (name == "aac") return fit::AudioCodec::Aac;
    if (name == "mp3") return fit::AudioCodec::Mp3;
    return fit::AudioCodec::Opus;  // 50 packets a second, the most of the three
}

// Seconds of a length register text; 0 when it is not a number, which the
// window's computation then reports.
double secondsOf(const std::string& minutes) {
    try {
        return engine::numberOfText(minutes) * 60;
    } catch (const engine::Exception&) {
        return 0;
    }
}

}  // namespace

std::variant<Plan, UnknownAudioRate> planOf(const Options& options, const Film* film) {
    namespace calc = engine::calc;
    Plan plan;
    plan.request = options.request;
    plan.film = film;
    plan.targetBytes = options.targetBytes;
    plan.container = options.container;
    plan.width = options.width;
    plan.height = options.height;
    if (options.fps) {
        plan.fps = *options.fps;
        plan.fpsAssumed = false;
    }

    if (film) {
        if (!plan.request.length) plan.request.length = calc::minutesText(film->seconds);
        if (!plan.width && film->width && film->height) {
            plan.width = film->width;
            plan.height = film->height;
        }
        if (!options.fps && film->fps && *film->fps > 0) {
            plan.fps = *film->fps;
            plan.fpsAssumed = false;
        }
    }
    plan.seconds = secondsOf(plan.request.length.value_or("90"));

    // The audio: as given, else the film's own tracks at the rates read. The
    // window's kilobits are 1024 bits; the film's are 1000.
    if (!options.audio.empty()) {
        for (const std::string& kbits : options.audio)
            if (engine::numberOfText(kbits) > 0) plan.audio.push_back({kbits, std::nullopt, std::nullopt});
    } else if (film) {
        plan.audioFromFilm = true;
        double sum = 0;
        for (const FilmStream& stream : film->streams) {
            if (stream.kind != StreamKind::Audio) continue;
            if (!stream.kbits) return UnknownAudioRate{stream.index};
            plan.audio.push_back({calc::exactText(*stream.kbits), stream.codec, stream.kbitsSource});
            sum += *stream.kbits;
        }
        plan.request.audio = *calc::audioChoice(calc::exactText(sum * 1000 / 1024));
    } else if (plan.request.audio.row >= 0 && engine::numberOfText(plan.request.audio.kbits) > 0) {
        plan.audio.push_back({plan.request.audio.kbits, std::nullopt, std::nullopt});
    }

    if (plan.container) {
        plan.marginPercent = options.marginPercent.value_or(fit::defaultMarginPercent(plan.container));
        // The film's audio is copied with its own packets; re-encoded audio
        // takes the container's codec.
        const fit::AudioCodec codec = plan.audioFromFilm && !plan.audio.empty() && plan.audio.front().codec
                                          ? audioCodecNamed(*plan.audio.front().codec)
                                          : fit::audioCodecOf(*plan.container);
        plan.packets = fit::packetsOf(plan.seconds, plan.fps, static_cast<int>(plan.audio.size()), codec);
        plan.overheadBytes = fit::overheadBytes(*plan.container, plan.packets);
    } else {
        plan.marginPercent = options.marginPercent.value_or(0);
    }
    if (plan.container || plan.marginPercent > 0) {
        const double streams = fit::streamBytes(plan.targetBytes, plan.marginPercent, plan.overheadBytes);
        plan.request.disc = -1;
        plan.request.capacity = calc::exactText(streams / 128);  // kilobits of 1024 bits
    }
    return plan;
}

}  // namespace velorata_calc
