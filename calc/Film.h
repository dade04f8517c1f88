// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What velorata-calc reads of a film: its length, its streams with their
// rates, the byte counts that tell a container's share of the file, and what
// a faithful re-encode must carry over (picture geometry and colour, the
// tracks' languages, subtitles, covers, chapters).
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

// Cover: a picture stored as a video stream of one frame (attached picture).
// Attachment: a file carried in the container (MKV fonts). Other: data
// streams (timecode tracks...).
enum class StreamKind { Video, Audio, Subtitle, Cover, Attachment, Other };

// "video", "audio", "subtitle", "cover", "attachment" or "other": as the reports name it.
const char* kindName(StreamKind kind);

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
    std::string language;                // the "language" tag ("eng"), empty when none
    std::string title;                   // the "title" tag, empty when none
    bool bitmap = false;                 // a subtitle drawn as pictures (PGS, VobSub, DVB), not text
    bool isDefault = false;              // marked as the default track of its kind
    int channels = 0;                    // audio
    int sampleRate = 0;                  // audio, Hz
    // Video and cover streams.
    int width = 0, height = 0;           // coded frame
    int sarNum = 1, sarDen = 1;          // sample (pixel) aspect ratio, reduced; 1:1 when unstated
    int rotation = 0;                    // clockwise degrees to turn the picture upright: 0, 90, 180, 270
    std::string pixelFormat;             // FFmpeg's name: "yuv420p", "yuv420p10le", ...; empty when unknown
    int bitDepth = 8;                    // bits per component
    int chromaWidthShift = 1, chromaHeightShift = 1;  // 1,1 = 4:2:0; 1,0 = 4:2:2; 0,0 = 4:4:4
    std::string transfer;                // "smpte2084" (PQ), "arib-std-b67" (HLG), "bt709", ...; empty when unknown
    std::string primaries;               // "bt2020", "bt709", ...; empty when unknown
    std::string matrix;                  // "bt2020nc", "bt709", ...; empty when unknown
    std::optional<double> frameRate;     // the base rate (r_frame_rate), when stated
    std::uint64_t frames = 0;            // its packets, when they were counted
    // When counted: the first video stream's frame durations differ by more
    // than half (a 30 fps scene cut into a 60 fps one), outliers aside.
    bool variableFrameRate = false;
    double startSeconds = 0;             // the stream's first timestamp
};

struct Film {
    std::string path;
    double seconds = 0.0;                // the container's duration, > 0
    Source secondsSource = Source::Header;
    // The first video stream's frame and average rate, when stated; unset
    // for a film of audio alone.
    std::optional<int> width;
    std::optional<int> height;
    std::optional<double> fps;           // average frame rate
    std::vector<FilmStream> streams;     // in the file's order
    std::uint64_t fileBytes = 0;         // the file's size on disc
    // Sum of every stream's packet bytes and count; fileBytes - packetBytes is
    // the container's overhead. Zero when the packets were not counted.
    std::uint64_t packetBytes = 0;
    std::uint64_t packets = 0;
    int chapters = 0;
    // Global tags beyond what every muxer writes (encoder, creation time, the
    // MP4 brands): a title, a comment...
    bool tags = false;
    double startSeconds = 0;             // the container's first timestamp, 0 when unstated
};

enum class FilmProblem {
    Missing,        // no such file
    Unreadable,     // exists but cannot be opened or read (permissions, a folder)
    NotAFilm,       // libavformat finds no container it knows
    NoVideo,        // no video stream, for a caller that needs one: readFilm() reads audio alone
    NoStreams,      // neither video nor audio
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
