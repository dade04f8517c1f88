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

enum class Container { Mp4, Mkv, Webm, Avi };

// "mp4", "mkv", "webm" or "avi", lower case.
std::optional<Container> containerNamed(std::string_view name);
std::string_view containerName(Container container);
// From a file name's extension, in any case: .mp4/.m4v, .mkv, .webm, .avi.
std::optional<Container> containerOfFileName(std::string_view fileName);

// The audio codec a container's encode uses, and how many packets a second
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

}  // namespace engine::fit
