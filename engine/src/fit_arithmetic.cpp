// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "velorata/fit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <string>

namespace engine::fit {

namespace {

struct ContainerFacts {
    Container container;
    std::string_view name;
    AudioCodec audio;
    OverheadModel overhead;
    double marginPercent;
};

// Overheads fitted by least squares to encodes of 3 to 24 seconds at 25 and
// 30 fps with one audio track at 48 kHz (x264 + AAC in MP4 and MKV, VP9 +
// Opus in WebM, MPEG-4 + MP3 in AVI). MKV, WebM and AVI follow the line to
// within 15 bytes. MP4's tables cost a video frame about 16 bytes (size,
// composition offset, chunk offset) and an audio packet 4 to 12 (its
// durations vary), so its line misses by up to 0.4 % of a small file. AVI
// writes an 8-byte chunk header and a 16-byte index entry for every packet.
// The margins: two-pass x264 lands within about 2 % of its rate, VP9 and
// MPEG-4 further off, and the audio and overhead are known before the encode.
constexpr ContainerFacts kContainers[] = {
    {Container::Mp4, "mp4", AudioCodec::Aac, {1020.0, 17.88}, 2.0},
    {Container::Mkv, "mkv", AudioCodec::Opus, {747.0, 7.09}, 2.0},
    {Container::Webm, "webm", AudioCodec::Opus, {689.0, 7.09}, 3.0},
    {Container::Avi, "avi", AudioCodec::Mp3, {10023.0, 24.21}, 3.0},
    // Audio alone. M4A: MP4's tables without the video's frame entries; an
    // AAC packet costs its size entry and a share of a chunk's. MP3: the
    // frames carry their own headers; an ID3 tag and the first (Xing)
    // frame are all the file adds. Ogg: 27 bytes a page of about a second
    // of Opus packets, and one lacing byte a packet. MKA: MKV's.
    {Container::M4a, "m4a", AudioCodec::Aac, {1020.0, 6.0}, 2.0},
    {Container::Mp3, "mp3", AudioCodec::Mp3, {1500.0, 0.0}, 2.0},
    {Container::Ogg, "ogg", AudioCodec::Opus, {1500.0, 1.6}, 2.0},
    {Container::Mka, "mka", AudioCodec::Opus, {747.0, 7.09}, 2.0},
};

const ContainerFacts& factsOf(Container container) {
    for (const ContainerFacts& facts : kContainers)
        if (facts.container == container) return facts;
    return kContainers[0];
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::optional<std::uint64_t> namedTargetBytes(std::string_view name) {
    for (const NamedTarget& target : kNamedTargets)
        if (target.name == name) return target.bytes;
    return std::nullopt;
}

std::optional<Container> containerNamed(std::string_view name) {
    for (const ContainerFacts& facts : kContainers)
        if (facts.name == name) return facts.container;
    return std::nullopt;
}

std::string_view containerName(Container container) { return factsOf(container).name; }

std::optional<Container> containerOfFileName(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    const std::size_t slash = fileName.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
    const std::string extension = lowered(fileName.substr(dot + 1));
    if (extension == "m4v") return Container::Mp4;
    if (extension == "opus") return Container::Ogg;
    return containerNamed(extension);
}

bool audioOnly(Container container) {
    return container == Container::M4a || container == Container::Mp3 || container == Container::Ogg ||
           container == Container::Mka;
}

AudioCodec audioCodecOf(Container container) { return factsOf(container).audio; }

double audioPacketsPerSecond(AudioCodec codec) {
    constexpr double kSampleRate = 48000.0;
    switch (codec) {
        case AudioCodec::Aac: return kSampleRate / 1024.0;
        case AudioCodec::Opus: return 50.0;
        case AudioCodec::Mp3: return kSampleRate / 1152.0;
    }
    return 50.0;
}

OverheadModel overheadModel(Container container) { return factsOf(container).overhead; }

double packetsOf(double seconds, double fps, int audioTracks, AudioCodec codec) {
    return seconds * (fps + audioTracks * audioPacketsPerSecond(codec));
}

double overheadBytes(Container container, double packets) {
    const OverheadModel model = overheadModel(container);
    return model.fixedBytes + model.bytesPerPacket * packets;
}

double defaultMarginPercent(std::optional<Container> container) {
    return container ? factsOf(*container).marginPercent : 0.0;
}

double streamBytes(double targetBytes, double marginPercent, double overhead) {
    return targetBytes * (1.0 - marginPercent / 100.0) - overhead;
}

std::optional<double> bitsPerPixel(double videoKbits, int width, int height, double fps) {
    if (width <= 0 || height <= 0 || !(fps > 0.0)) return std::nullopt;
    return videoKbits * 1000.0 / (static_cast<double>(width) * height * fps);
}

std::optional<double> correctedVideoKbits(double requestedKbits, double fileBytes, double videoBytes,
                                          double targetBytes, double aim) {
    if (!(videoBytes > 0.0)) return std::nullopt;
    const double rest = fileBytes - videoBytes;  // audio and container, as measured
    const double videoRoom = aim * targetBytes - rest;
    if (!(videoRoom > 0.0)) return std::nullopt;
    return requestedKbits * videoRoom / videoBytes;
}

namespace {

bool among(std::string_view codec, std::initializer_list<std::string_view> codecs) {
    return std::find(codecs.begin(), codecs.end(), codec) != codecs.end();
}

}  // namespace

bool containerTakesAudio(Container container, std::string_view codec) {
    switch (container) {
        // What phones, browsers and TVs play from an MP4: AC-3, DTS, PCM and
        // FLAC are encoded again.
        case Container::Mp4: return among(codec, {"aac", "mp3"});
        case Container::M4a: return among(codec, {"aac"});
        case Container::Mp3: return among(codec, {"mp3"});
        case Container::Ogg: return among(codec, {"opus"});
        case Container::Mka:
        case Container::Mkv:
            return among(codec, {"aac", "mp3", "mp2", "opus", "vorbis", "flac", "ac3", "eac3", "dts", "alac",
                                 "pcm_s16le", "pcm_s24le"});
        case Container::Webm: return among(codec, {"opus", "vorbis"});
        // AAC in AVI has no tag that players agree on.
        case Container::Avi: return among(codec, {"mp3", "mp2", "ac3", "pcm_s16le"});
    }
    return false;
}

bool containerTakesVideo(Container container, std::string_view codec) {
    switch (container) {
        case Container::Mp4: return among(codec, {"h264", "hevc", "mpeg4", "av1", "vp9"});
        case Container::Mkv:
            return among(codec, {"h264", "hevc", "mpeg4", "av1", "vp8", "vp9", "mpeg2video", "theora", "msmpeg4v3"});
        case Container::Webm: return among(codec, {"vp8", "vp9", "av1"});
        case Container::Avi: return among(codec, {"mpeg4", "h264", "msmpeg4v3", "mjpeg"});
        case Container::M4a:
        case Container::Mp3:
        case Container::Ogg:
        case Container::Mka: return false;
    }
    return false;
}

AudioRate audioRateFor(double kbits, int tracks, double budgetKbits) {
    if (tracks <= 0 || !(kbits * tracks > budgetKbits / 3)) return {kbits, false, false};
    constexpr double kSteps[] = {128, 96, 64, 48, 32, 24};
    double chosen = kSteps[std::size(kSteps) - 1];
    for (double step : kSteps)
        if (step < kbits && step * tracks <= budgetKbits / 3) {
            chosen = step;
            break;
        }
    return {std::min(chosen, kbits), chosen <= 32, true};
}

std::optional<double> nextVideoKbits(double requestedKbits, double fileBytes, double videoBytes, double targetBytes,
                                     double aim, const Bracket& bracket) {
    std::optional<double> next = correctedVideoKbits(requestedKbits, fileBytes, videoBytes, targetBytes, aim);
    if (!next || !std::isfinite(*next)) return std::nullopt;
    const double low = bracket.underKbits.value_or(0);
    const std::optional<double> high = bracket.overKbits;
    if (high && !(*high > low)) return std::nullopt;
    if (high && bracket.underKbits && bracket.underBytes && bracket.overBytes && *bracket.overBytes > *bracket.underBytes)
        next = low + (aim * targetBytes - *bracket.underBytes) * (*high - low) / (*bracket.overBytes - *bracket.underBytes);
    if (*next <= low || (high && *next >= *high)) {
        // Outside what the runs so far allow: the middle of the bracket, or
        // half of the lowest rate that went over when nothing fitted yet.
        next = high ? (low > 0 ? (low + *high) / 2 : *high / 2) : low * 1.1;
    }
    return next;
}

}  // namespace engine::fit
