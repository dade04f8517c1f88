// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Commands.h"

namespace velorata_calc {

namespace {

namespace fit = engine::fit;

constexpr std::string_view kInputPlaceholder = "INPUT";

// Characters a shell word may hold unquoted.
bool plain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '/' ||
           c == '_' || c == '-' || c == '+' || c == ',' || c == '=';
}

std::string videoArguments(Codec codec, int pass) {
    const std::string p = std::to_string(pass);
    switch (codec) {
        case Codec::X264: return "-c:v libx264 -pass " + p;
        // FFmpeg 5's libx265 wrapper does not map -pass: x265 takes it in
        // its own parameters and keeps its statistics in x265_2pass.log.
        case Codec::X265: return "-c:v libx265 -x265-params pass=" + p;
        // libvpx lets a two-pass rate drift by a quarter either way unless
        // told otherwise; a short film then misses its size by 5 to 10 %.
        case Codec::Vp9:
            return "-c:v libvpx-vp9 -deadline good -cpu-used 4 -row-mt 1 -undershoot-pct 0 -overshoot-pct 0 -pass " + p;
        case Codec::Av1: return "-c:v libaom-av1 -cpu-used 6 -row-mt 1 -pass " + p;
        case Codec::Mpeg4: return "-c:v mpeg4 -vtag XVID -pass " + p;
    }
    return {};
}

}  // namespace

namespace {

std::string audioArguments(const Plan& plan) {
    if (plan.audio.empty()) return " -an";
    const fit::Container container = *plan.container;
    // The film's tracks are copied as they are only where the container
    // takes their codec (no AAC in WebM, no Opus in MP4); the others are
    // encoded again at the rate read.
    const auto copied = [&](const AudioTrack& track) {
        return plan.audioFromFilm && track.codec && fit::containerTakesAudio(container, *track.codec);
    };
    bool allCopied = true;
    for (const AudioTrack& track : plan.audio) allCopied = allCopied && copied(track);
    if (allCopied) return " -map 0:a -c:a copy";
    std::string maps, codecs;
    const fit::AudioCodec codec = fit::audioCodecOf(container);
    bool opus = false;
    for (std::size_t i = 0; i < plan.audio.size(); ++i) {
        const std::string n = std::to_string(i);
        maps += " -map 0:a:" + n;
        if (copied(plan.audio[i])) {
            codecs += " -c:a:" + n + " copy";
            continue;
        }
        // A rate read from the film is exact; the encoder takes whole kilobits.
        const std::string kbits = plan.audioFromFilm ? engine::flooredText(engine::numberOfText(plan.audio[i].kbits))
                                                     : plan.audio[i].kbits;
        codecs += " -c:a:" + n + " " + audioEncoderName(codec) + " -b:a:" + n + " " + kbits + "k";
        opus = opus || codec == fit::AudioCodec::Opus;
    }
    // Opus is variable by default and overshoots "128k" by up to a tenth.
    if (opus) codecs += " -vbr off";
    return maps + codecs;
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

std::string ffmpegScript(const Options& options, const Plan& plan, const std::string& videoKbits) {
    const fit::Container container = *plan.container;
    const Codec codec = *options.codec;
    const std::string input = options.film ? shellQuoted(ffmpegFileName(*options.film)) : std::string(kInputPlaceholder);
    const std::string outputPlaceholder = "OUTPUT." + std::string(fit::containerName(container));
    const std::string output = options.output ? shellQuoted(ffmpegFileName(*options.output)) : outputPlaceholder;
    const std::string rate = " -b:v " + videoKbits + "k";

    std::string script = "# velorata-calc: two passes of " + std::string(codecName(codec)) + " at " + videoKbits +
                         " kbit/s (k = 1000 bits) into " + std::string(fit::containerName(container)) + "\n";
    if (!options.film)
        script += "# " + std::string(kInputPlaceholder) + " stands for the film: put its file name in its place.\n";
    if (!options.output)
        script += "# " + outputPlaceholder + " stands for the file to write: put its name in its place.\n";
    // -nostdin: a script piped into sh is sh's standard input, which FFmpeg
    // would otherwise read its keys from, eating the next command. Without
    // -y, an existing output file stays: FFmpeg stops at it.
    // Pass 1 writes through the container's own muxer, to /dev/null (-y:
    // FFmpeg takes it for an existing file): FFmpeg picks the frame timing
    // from the muxer, and a pass 2 that sees a frame more than pass 1 is
    // rejected by x264 (and crashes FFmpeg 5.1).
    script += "ffmpeg -nostdin -y -i " + input + " -map 0:v:0 " + videoArguments(codec, 1) + rate + " -an -f " +
              muxerName(container) + " /dev/null &&\n";
    script += "ffmpeg -nostdin -i " + input + " -map 0:v:0 " + videoArguments(codec, 2) + rate + audioArguments(plan) + " " +
              output + "\n";
    return script;
}

}  // namespace velorata_calc
