// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What velorata-calc reads of a film: its length, its streams with their
// rates, and the byte counts that tell a container's share of the file.
//
// The reading is done by FFmpeg's libavformat, which costs a program about
// 120 ms of CPU and 135 shared libraries at every start. It therefore lives in
// a module of its own that readFilm() loads on its first call: a computation
// that names no film never loads it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velorata_calc {

enum class StreamKind { Video, Audio, Other };

// Where a figure was read: stated by the container or the stream's header,
// or counted over the packets (MKV and WebM state no stream rates).
enum class Source { Header, Packets };

struct FilmStream {
    int index = 0;                       // the stream's index in the file
    StreamKind kind = StreamKind::Other;
    std::string codec;                   // FFmpeg's codec name: "h264", "aac", ...
    std::optional<double> kbits;         // rate in kilobits of 1000 bits per second
    Source kbitsSource = Source::Header;
    std::uint64_t packetBytes = 0;       // payload bytes of its packets, when known
    std::uint64_t packets = 0;           // number of its packets, when known
};

struct Film {
    std::string path;
    double seconds = 0.0;                // the container's duration, > 0
    Source secondsSource = Source::Header;
    // The first video stream's frame, when stated.
    std::optional<int> width;
    std::optional<int> height;
    std::optional<double> fps;           // average frame rate
    std::vector<FilmStream> streams;     // in the file's order
    std::uint64_t fileBytes = 0;         // the file's size on disc
    // Sum of every stream's packet bytes and count; fileBytes - packetBytes is
    // the container's overhead. Zero when the packets were not counted.
    std::uint64_t packetBytes = 0;
    std::uint64_t packets = 0;
};

enum class FilmProblem {
    Missing,        // no such file
    Unreadable,     // exists but cannot be opened or read (permissions, a folder)
    NotAFilm,       // libavformat finds no container it knows
    NoVideo,        // a container without a video stream
    NoDuration,     // no length stated or countable (a live stream)
    ZeroLength,     // a length of zero
    NoReader,       // the reading module or libavformat cannot be loaded
};

struct FilmError {
    FilmProblem problem;
    std::string path;
    std::string detail;  // libavformat's or the system's own words, may be empty
};

enum class Counting {
    AsNeeded,   // count packets only for streams whose header states no rate
    Always,     // count every stream's packets (the check of a finished file)
};

// Called at most a few times a second while packets are counted, with the
// fraction of the film's length read so far (0..1); the caller decides
// whether to show it.
using Progress = std::function<void(double fraction)>;

std::variant<Film, FilmError> readFilm(const std::string& path, Counting counting,
                                       const Progress& progress = {});

}  // namespace velorata_calc
