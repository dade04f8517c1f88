// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MediaTables.h"

#include <algorithm>
#include <array>

namespace velorata_calc {

namespace {

using engine::fit::Container;

// The floors: peers step the frame down under 0.05-0.07 bits per pixel for
// x264; x265, VP9 and AV1 need about 0.6-0.7 of x264's rate for the same
// picture, MPEG-4 Part 2 about 1.5x. The presets: x264's and x265's own
// names; libvpx and libaom by -cpu-used (higher is faster).
const std::array<VideoCodecRow, 5> kVideoCodecs = {{
    {Codec::X264, "x264", "libx264", 0.05,
     {{"-preset", "veryfast"}, {"-preset", "medium"}, {"-preset", "slow"}},
     "yuv420p", "", true},
    {Codec::X265, "x265", "libx265", 0.035,
     {{"-preset", "veryfast"}, {"-preset", "medium"}, {"-preset", "slow"}},
     "yuv420p", "yuv420p10le", false},
    {Codec::Vp9, "vp9", "libvpx-vp9", 0.035,
     {{"-deadline", "good", "-cpu-used", "5", "-row-mt", "1"},
      {"-deadline", "good", "-cpu-used", "4", "-row-mt", "1"},
      {"-deadline", "good", "-cpu-used", "2", "-row-mt", "1"}},
     "yuv420p", "yuv420p10le", false},
    {Codec::Av1, "av1", "libaom-av1", 0.03,
     {{"-cpu-used", "8", "-row-mt", "1"}, {"-cpu-used", "6", "-row-mt", "1"}, {"-cpu-used", "4", "-row-mt", "1"}},
     "yuv420p", "yuv420p10le", false},
    {Codec::Mpeg4, "mpeg4", "mpeg4", 0.075,
     {{}, {"-mbd", "rd"}, {"-mbd", "rd", "-trellis", "1", "-cmp", "2", "-subcmp", "2"}},
     "yuv420p", "", false},
}};

// WebM holds VP8, VP9 and AV1 only; AVI has no way to store x265, VP9 or AV1
// that players read. Matroska's muxer writes an attached picture as an
// attachment, MP4's as its cover; WebM and Ogg keep none.
const std::vector<Codec> kEveryCodec = {Codec::X264, Codec::X265, Codec::Vp9, Codec::Av1, Codec::Mpeg4};

const std::array<ContainerRow, 8> kContainers = {{
    {.container = Container::Mp4, .muxer = "mp4", .video = kEveryCodec, .textSubtitles = TextSubtitles::ToMovText,
     .covers = true, .chapters = true, .rotationOnCopy = true, .indexFirst = true, .variableFrameRate = true,
     .titlesAsHandlerNames = true},
    {.container = Container::Mkv, .muxer = "matroska", .video = kEveryCodec, .textSubtitles = TextSubtitles::Copy,
     .bitmapSubtitles = true, .covers = true, .coversAsFiles = true, .attachments = true, .chapters = true,
     .variableFrameRate = true},
    {.container = Container::Webm, .muxer = "webm", .video = {Codec::Vp9, Codec::Av1},
     .textSubtitles = TextSubtitles::ToWebVtt, .chapters = true, .variableFrameRate = true},
    {.container = Container::Avi, .muxer = "avi", .video = {Codec::Mpeg4, Codec::X264}},
    {.container = Container::M4a, .muxer = "ipod", .video = {}, .covers = true, .chapters = true, .indexFirst = true,
     .variableFrameRate = true, .titlesAsHandlerNames = true},
    {.container = Container::Mp3, .muxer = "mp3", .video = {}, .covers = true, .variableFrameRate = true},
    {.container = Container::Ogg, .muxer = "ogg", .video = {}, .chapters = true, .variableFrameRate = true},
    {.container = Container::Mka, .muxer = "matroska", .video = {}, .textSubtitles = TextSubtitles::Copy,
     .bitmapSubtitles = true, .covers = true, .coversAsFiles = true, .attachments = true, .chapters = true,
     .variableFrameRate = true},
}};

}  // namespace

const VideoCodecRow& videoCodec(Codec codec) {
    for (const VideoCodecRow& row : kVideoCodecs)
        if (row.codec == codec) return row;
    return kVideoCodecs[0];
}

std::span<const VideoCodecRow> videoCodecs() { return kVideoCodecs; }

const ContainerRow& containerRow(Container container) {
    for (const ContainerRow& row : kContainers)
        if (row.container == container) return row;
    return kContainers[0];
}

Codec defaultCodec(Container container) {
    const ContainerRow& row = containerRow(container);
    return row.video.empty() ? Codec::X264 : row.video.front();
}

bool holds(Container container, Codec codec) {
    const std::vector<Codec>& video = containerRow(container).video;
    return std::find(video.begin(), video.end(), codec) != video.end();
}

std::string muxerName(Container container) { return std::string(containerRow(container).muxer); }

std::string audioEncoderName(engine::fit::AudioCodec codec) {
    switch (codec) {
        case engine::fit::AudioCodec::Aac: return "aac";
        case engine::fit::AudioCodec::Mp3: return "libmp3lame";
        case engine::fit::AudioCodec::Opus: return "libopus";
    }
    return "aac";
}

bool textSubtitle(std::string_view codec) {
    constexpr std::string_view kText[] = {"subrip", "srt", "ass", "ssa", "webvtt", "mov_text", "text"};
    return std::find(std::begin(kText), std::end(kText), codec) != std::end(kText);
}

}  // namespace velorata_calc
