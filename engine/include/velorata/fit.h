// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Fitting a film under a hard size limit: named disc capacities, the bytes a
// container adds to its streams, a safety margin, bits per pixel, and the
// video rate for one more encoding pass. Plain arithmetic in bytes, seconds
// and kilobits of 1000 bits (the units encoders take), so that any front end
// can run it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine::fit {

// ------------------------------------------------------------ named targets

// Capacities of recordable discs in bytes, as their standards define them.
// "dvd-dl" is DVD-R DL, the smaller of the two double-layer formats
// (DVD+R DL holds 8,547,991,552 bytes), so that a film sized for it fits both.
struct NamedTarget {
    std::string_view name;
    std::uint64_t bytes;
};
inline constexpr NamedTarget kNamedTargets[] = {
    {"dvd", 4'707'319'808ULL},      // DVD-R and DVD+R, one layer
    {"dvd-dl", 8'543'666'176ULL},   // DVD-R DL
    {"bd", 25'025'314'816ULL},      // BD-R, one layer
    {"bd-dl", 50'050'629'632ULL},   // BD-R DL
};
std::optional<std::uint64_t> namedTargetBytes(std::string_view name);

// ---------------------------------------------------------------- containers

// The four film containers, then the four that hold audio alone.
enum class Container { Mp4, Mkv, Webm, Avi, M4a, Mp3, Ogg, Mka };

// "mp4", "mkv", "webm", "avi", "m4a", "mp3", "ogg" or "mka", lower case.
std::optional<Container> containerNamed(std::string_view name);
std::string_view containerName(Container container);
// From a file name's extension, in any case: .mp4/.m4v, .mkv, .webm, .avi,
// .m4a, .mp3, .ogg/.opus, .mka.
std::optional<Container> containerOfFileName(std::string_view fileName);
// True for the containers of audio alone (m4a, mp3, ogg, mka).
bool audioOnly(Container container);

// The audio codec a container's encode uses (AAC in MP4 and M4A, Opus in
// MKV, WebM, Ogg and MKA, MP3 in AVI and MP3), and how many packets a second
// it makes at 48 kHz (its highest usual rate, so the most packets): AAC 1024
// samples a packet, Opus 20 ms, MP3 1152 samples.
enum class AudioCodec { Aac, Opus, Mp3 };
AudioCodec audioCodecOf(Container container);
double audioPacketsPerSecond(AudioCodec codec);

// File bytes minus the streams' packet bytes = fixedBytes + bytesPerPacket x
// packets, fitted to two-pass encodes of a few seconds to a minute.
struct OverheadModel {
    double fixedBytes;
    double bytesPerPacket;
};
OverheadModel overheadModel(Container container);

// Packets of a film: one a frame, and each audio track's packets.
double packetsOf(double seconds, double fps, int audioTracks, AudioCodec codec);
double overheadBytes(Container container, double packets);

// Frame rate assumed for the packet count when none is known.
inline constexpr double kAssumedFps = 30.0;

// Percentage of the target kept free so that the encoder's miss of its rate
// still leaves the file under the limit; 0 when no container is named.
double defaultMarginPercent(std::optional<Container> container);

// Bytes left for the streams: the target less the margin and the overhead.
// Negative when the overhead alone is more than the target allows.
double streamBytes(double targetBytes, double marginPercent, double overhead);

// ------------------------------------------------------------------ quality

// Bits per pixel and frame of a video rate in kilobits of 1000 bits per
// second; nothing for a frame or frame rate that is not positive.
std::optional<double> bitsPerPixel(double videoKbits, int width, int height, double fps);

// -------------------------------------------------------- one more pass

// The video rate in kilobits of 1000 bits per second for the second pass
// again, when a finished file of fileBytes, of which videoBytes are video
// packets, came from asking for requestedKbits: the audio and the overhead
// measured stay, and only the video is scaled so that the file aims at
// aim x targetBytes. The encoder misses the requested rate by about the same
// factor again, which a scaling of the whole file would not take out.
// Nothing when the audio and overhead alone exceed the aim, or the file has
// no video bytes.
std::optional<double> correctedVideoKbits(double requestedKbits, double fileBytes, double videoBytes,
                                          double targetBytes, double aim);

// Whether a container takes a stream of this codec as it is (a stream copy),
// by FFmpeg's codec name ("h264", "aac", "opus", ...): the codecs its muxer
// writes and common players read back.
bool containerTakesAudio(Container container, std::string_view codec);
bool containerTakesVideo(Container container, std::string_view codec);

// ------------------------------------------------------------ the audio

// The audio's rate when it would take too much of the budget: when all
// tracks together at `kbits` each would take more than a third of
// `budgetKbits` (everything the streams may take per second), the highest
// common rate (128, 96, 64, 48, 32, 24) at which they take a third at most,
// and one channel at 32 or less, where two would each have too little. A
// rate that takes a third or less is kept as it is.
struct AudioRate {
    double kbits;
    bool mono;
    bool lowered;
};
AudioRate audioRateFor(double kbits, int tracks, double budgetKbits);

// ------------------------------------------- pass 2 again, until it fits

// What the pass 2 runs so far tell of the rate: the lowest rate whose file
// went over the limit and the highest whose file fitted under the fill
// floor, each with the bytes of its file. The right rate lies between.
struct Bracket {
    std::optional<double> overKbits, overBytes;
    std::optional<double> underKbits, underBytes;
};

// The rate for pass 2 again, aiming at aim x targetBytes. With runs on both
// sides of the aim, the rate between them where the straight line through
// their sizes meets it (MPEG-4's and VP9's sizes do not follow the rate in
// proportion, which the correction of the video alone assumes). Otherwise
// correctedVideoKbits() from the last run. Always strictly inside the
// bracket, so that the runs close in rather than swing over and under: a
// rate that would leave it takes its middle. Nothing when no video rate can
// fit.
std::optional<double> nextVideoKbits(double requestedKbits, double fileBytes, double videoBytes, double targetBytes,
                                     double aim, const Bracket& bracket);

}  // namespace engine::fit
