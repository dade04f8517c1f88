// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What velorata-calc knows of the encoders it runs and of the containers it
// writes: one row a codec and one row a container, looked up by enum. The
// planner decides from these rows and the argument builder writes them out;
// no other file names an encoder's options or a muxer.
#pragma once

#include "Options.h"
#include "velorata/fit.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velorata_calc {

// How a container carries a text subtitle: as it is, converted, or not at all.
enum class TextSubtitles { Copy, ToSubrip, ToMovText, ToWebVtt, None };

struct VideoCodecRow {
    Codec codec;
    std::string_view name;     // as --codec takes it: "x264"
    std::string_view encoder;  // FFmpeg's encoder: "libx264"
    // Bits per pixel and frame under which the picture falls apart into
    // blocks; the frame is stepped down below it.
    double bitsPerPixelFloor;
    // The presets for --speed fast, medium and slow, as encoder options.
    std::vector<std::string> speed[3];
    std::string_view pixelFormat;     // 8-bit 4:2:0, what every player decodes
    std::string_view hdrPixelFormat;  // 10-bit 4:2:0 where the codec carries HDR; empty when it does not
    bool profileAndLevel;             // H.264: a profile and a level that phones take
};

struct ContainerRow {
    engine::fit::Container container;
    std::string_view muxer;             // FFmpeg's -f
    std::vector<Codec> video;           // the encoders whose video it holds, the default first; none for audio alone
    TextSubtitles textSubtitles = TextSubtitles::None;
    bool bitmapSubtitles = false;       // PGS and VobSub kept as they are
    bool covers = false;                // an attached picture kept
    bool coversAsFiles = false;         // a cover goes in as an attached file (Matroska's muxer writes a picture
                                        // stream as video)
    bool attachments = false;           // fonts and other attached files kept
    bool chapters = false;
    bool rotationOnCopy = false;        // a copied stream keeps its display rotation
    bool indexFirst = false;            // an MP4's index is moved before its data (+faststart)
    bool variableFrameRate = false;     // frames keep their own times (AVI's frames are all one length)
    bool titlesAsHandlerNames = false;  // a track's title is kept as its handler's name (MP4 writes no title)
};

const VideoCodecRow& videoCodec(Codec codec);
std::span<const VideoCodecRow> videoCodecs();
const ContainerRow& containerRow(engine::fit::Container container);

// The container's default encoder, and whether it holds a codec's video.
Codec defaultCodec(engine::fit::Container container);
bool holds(engine::fit::Container container, Codec codec);

// FFmpeg's name of the encoder for an audio codec: "aac", "libopus", "libmp3lame".
std::string audioEncoderName(engine::fit::AudioCodec codec);
// FFmpeg's name of a container's muxer (-f).
std::string muxerName(engine::fit::Container container);

// Subtitle codecs FFmpeg reads as text (SubRip, ASS, WebVTT, MP4's timed text).
bool textSubtitle(std::string_view codec);

}  // namespace velorata_calc
