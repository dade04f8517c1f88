// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// velorata-calc's texts in the window's two languages, one table of
// {English, Italian} entries looked up by an id (the usage errors have a
// table of their own, in Messages.cpp).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace velorata_calc {

enum class Language { Italian, English };

enum class Text {
    TryHelp,
    BitRateNegative,
    FileSizeNegative,
    OutputFailed,          // %s: the reason
    ValueBeyondRange,      // %s: the option, %s: the value as shownName() gives it
    ValueNotALength,       // the same
    ValueNotARate,         // the same
    FilmMissing,           // %s: the film's shown name, here and below
    FilmUnreadable,
    FilmNotAFilm,
    FilmNoVideo,
    FilmNoDuration,
    FilmZeroLength,
    FilmNoReader,
    FilmNoStreams,
    UnknownAudioRate,      // %s: the film's shown name, %s: the stream
    CountingPackets,       // %s: the per cent done
    Fits,                  // %s: bytes and fill
    Over,                  // the same
    OnePassMore,           // %s: kbit/s
    NoPassHelps,
    FewBits,               // %s: bits per pixel, %s: the floor, %s: the encoder
    IsTheFilm,             // %s: the output's shown name
    // The plain report.
    AudioFromHeader,
    AudioCounted,
    Container,             // %s: container, %s: bytes of overhead, %s: packets
    ContainerAssumedFps,   // the same, at an assumed 30 fps
    Margin,                // %s: per cent
    VideoBitRate,          // %s: kbit/s, twice
    BitsPerPixelAndFrame,  // %s: bits per pixel
    // fit.
    OutputExists,          // %s: the output's shown name
    NoFfmpeg,
    AudioTakesAll,
    NoScratchFolder,       // %s: the output's shown name, %s: the reason
    SweptScratch,          // %s: the scratch folder's shown name
    NoSpaceLeft,           // %s: the shown name of the folder OUT is in
    FfmpegFailed,
    WithStatus,            // %s: the status
    EndedBySignal,
    LastLines,             // %s: the lines
    StageCopy,
    StagePass1,
    StagePass2,
    NotReadBack,
    NothingFitted,         // %s: runs of pass 2, %s: bytes over, %s: per cent over
    CannotWrite,           // %s: the output's shown name, %s: the reason
    FitBytes,              // %s: shown name, %s: bytes, %s: fill, %s: the limit
    FitCopied,
    FitVideo,              // %s: codec, kbit/s, width x height, fps, bits per pixel
    FitScaled,             // %s: width x height, %s: the floor
    FitCapped,
    FitAudioCopied,
    FitAudioEncoded,
    FitAudioLowered,       // %s: the film's kbit/s
    FitNoAudio,
    FitPassesOnce,         // %s: runs of pass 2, here one
    FitPasses,             // %s: runs of pass 2, more than one
    FitTime,               // %s: seconds
    // fit's plan and its checks.
    PlanNoAudio,           // %s: the film's shown name
    PlanCutOutside,        // %s: the film's length in seconds
    FixedPartTooBig,       // %s: bytes over
    EncoderFloor,          // %s: kbit/s, %s: the encoder's words
    OutDiffers,            // %s: what differed
    DiffLength,            // %s: seconds, %s: seconds planned
    DiffStreams,           // %s: the kind, %s: count, %s: count planned
    DiffFrames,            // %s: frames, %s: frames planned
    FillMissed,            // %s: fill, %s: the fill asked
    FitDropped,            // %s: the stream, %s: why
    FitKept,               // %s: what
    FitFrameMeasured,      // %s: the sizes and their SSIM
    FitVariableRate,       // %s: the mean rate
    FitCut,                // %s: start, %s: end
    FitToneMapped,
    FitAudioAlone,
    StageProbe,
    StageAudio,
};

// The text in the language; each "%s" stands for a value say() fills in.
std::string_view textOf(Language language, Text id);

// The text with its "%s", in order, replaced by the values.
std::string say(Language language, Text id, std::initializer_list<std::string_view> values = {});

}  // namespace velorata_calc
