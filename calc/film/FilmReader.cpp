// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A film read through libavformat, from one local regular file.
//
// The name is a path and nothing else: the file is opened here with open(2)
// and libavformat reads it through callbacks on that descriptor, so no
// protocol ever sees the name ("concat:a|b", "http://...", "pipe:0" and names
// with a colon are all just files). Demuxers that would open further files
// from what the film says (playlists, concat scripts, external references)
// are refused: the I/O callback that opens them fails, and the protocol
// whitelist names no protocol for the demuxers that open files themselves.
//
// Only regular files are read: a FIFO without a writer, a terminal or a device
// such as /dev/zero would block or never end. The type is checked with stat()
// before opening (an open can itself have effects on a device), the open does
// not block, and fstat() checks the opened file again.
#include "FilmReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
#include <libavutil/display.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace velorata_calc::film {
namespace {

constexpr int kIoBufferBytes = 64 * 1024;
// Between two calls of the progress callback.
constexpr auto kProgressInterval = std::chrono::milliseconds(250);

std::string averror(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

FilmError failure(FilmProblem problem, const std::string& path, std::string detail) {
    return FilmError{problem, path, std::move(detail)};
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// One reading position over the shared descriptor: pread() keeps two
// demuxers on the same file from moving each other's offset.
struct FileCursor {
    int fd = -1;
    std::int64_t size = 0;  // as fstat() gave it when the file was opened
    std::int64_t position = 0;
    int readError = 0;      // errno of a failed read: the file, not its content, is at fault
};

int readPacket(void* opaque, std::uint8_t* buffer, int wanted) {
    auto* cursor = static_cast<FileCursor*>(opaque);
    for (;;) {
        const ssize_t got = ::pread(cursor->fd, buffer, static_cast<std::size_t>(wanted), cursor->position);
        if (got > 0) {
            cursor->position += got;
            return static_cast<int>(got);
        }
        if (got == 0) return AVERROR_EOF;
        if (errno != EINTR) {
            cursor->readError = errno;
            return AVERROR(errno);
        }
    }
}

std::int64_t seekTo(void* opaque, std::int64_t offset, int whence) {
    auto* cursor = static_cast<FileCursor*>(opaque);
    if (whence & AVSEEK_SIZE) return cursor->size;
    std::int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = cursor->position; break;
        case SEEK_END: base = cursor->size; break;
        default: return AVERROR(EINVAL);
    }
    if ((offset > 0 && base > std::numeric_limits<std::int64_t>::max() - offset) || base + offset < 0)
        return AVERROR(EINVAL);
    cursor->position = base + offset;
    return cursor->position;
}

// A film is its one file: nothing it says may make libavformat open another.
int refuseFurtherFiles(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

// A demuxer over its own I/O context; both freed together.
class Demuxer {
public:
    Demuxer(int fd, std::int64_t size) : cursor_{fd, size, 0} {}
    Demuxer(const Demuxer&) = delete;
    Demuxer& operator=(const Demuxer&) = delete;
    ~Demuxer() {
        avformat_close_input(&context_);
        if (io_) av_freep(&io_->buffer);
        avio_context_free(&io_);
    }

    // 0 or libavformat's error code.
    int open(const std::string& path) {
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
        if (!buffer) return AVERROR(ENOMEM);
        io_ = avio_alloc_context(buffer, kIoBufferBytes, 0, &cursor_, readPacket, nullptr, seekTo);
        if (!io_) {
            av_free(buffer);
            return AVERROR(ENOMEM);
        }
        context_ = avformat_alloc_context();
        if (!context_) return AVERROR(ENOMEM);
        context_->pb = io_;
        context_->flags |= AVFMT_FLAG_CUSTOM_IO;
        context_->io_open = refuseFurtherFiles;
        // Not even "file": this demuxer reads through the callbacks above,
        // and a demuxer that opens a file of its own (a concat script) must
        // find no protocol it may use.
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "none", 0);
        // The name only lets the probe weigh the file's extension.
        const int status = avformat_open_input(&context_, path.c_str(), nullptr, &options);
        av_dict_free(&options);
        return status;  // on failure libavformat has freed and nulled context_
    }

    AVFormatContext* operator->() const { return context_; }
    AVFormatContext* get() const { return context_; }
    std::int64_t position() const { return cursor_.position; }
    int readError() const { return cursor_.readError; }

private:
    FileCursor cursor_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* context_ = nullptr;
};

// Whatever libavformat says, a failed read of the file makes it unreadable;
// else the content is at fault.
FilmError unreadOrNotAFilm(const Demuxer& demuxer, int status, const std::string& path) {
    if (demuxer.readError() != 0) return failure(FilmProblem::Unreadable, path, std::strerror(demuxer.readError()));
    return failure(FilmProblem::NotAFilm, path, averror(status));
}

StreamKind kindOf(const AVStream& stream) {
    switch (stream.codecpar->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
            // Cover art is a picture, not the film's video.
            return (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) ? StreamKind::Cover : StreamKind::Video;
        case AVMEDIA_TYPE_AUDIO: return StreamKind::Audio;
        case AVMEDIA_TYPE_SUBTITLE: return StreamKind::Subtitle;
        case AVMEDIA_TYPE_ATTACHMENT: return StreamKind::Attachment;
        default: return StreamKind::Other;
    }
}

// The streams a film's length and rates are made of.
bool isMedia(StreamKind kind) { return kind == StreamKind::Video || kind == StreamKind::Audio; }

std::string tag(const AVDictionary* tags, const char* key) {
    const AVDictionaryEntry* entry = av_dict_get(tags, key, nullptr, 0);
    return entry && entry->value ? entry->value : "";
}

// FFmpeg's name of a colour property, with "unknown" and "reserved" as none.
template <typename Property>
std::string colourName(Property value, Property unspecified, const char* (*nameOf)(Property)) {
    if (value == unspecified) return {};
    const char* name = nameOf(value);
    if (!name || std::strcmp(name, "reserved") == 0 || std::strcmp(name, "unknown") == 0) return {};
    return name;
}

// Clockwise degrees, a multiple of 90 in [0, 360).
int quarterTurns(double degrees) {
    if (!std::isfinite(degrees)) return 0;
    const long quarters = std::lround(degrees / 90.0);
    return static_cast<int>(((quarters % 4) + 4) % 4) * 90;
}

// The display matrix turns the picture counterclockwise by what
// av_display_rotation_get() says; showing it upright takes as much the
// other way, as ffmpeg's own autorotation does. Files of older muxers state
// a clockwise "rotate" tag instead.
int rotationOf(const AVStream& stream) {
    std::size_t size = 0;
    const std::uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (matrix && size >= 9 * sizeof(std::int32_t))
        return quarterTurns(-av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix)));
    const std::string rotate = tag(stream.metadata, "rotate");
    if (rotate.empty()) return 0;
    char* end = nullptr;
    const double degrees = std::strtod(rotate.c_str(), &end);
    return *end == '\0' ? quarterTurns(degrees) : 0;
}

void describePicture(const AVFormatContext& context, const AVStream& stream, FilmStream& s) {
    const AVCodecParameters& parameters = *stream.codecpar;
    s.width = std::max(parameters.width, 0);
    s.height = std::max(parameters.height, 0);
    // The container's ratio where it states one, else the stream header's.
    const AVRational sar = av_guess_sample_aspect_ratio(const_cast<AVFormatContext*>(&context),
                                                        const_cast<AVStream*>(&stream), nullptr);
    if (sar.num > 0 && sar.den > 0) av_reduce(&s.sarNum, &s.sarDen, sar.num, sar.den, std::numeric_limits<int>::max());
    s.rotation = rotationOf(stream);
    if (const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(parameters.format))) {
        s.pixelFormat = format->name;
        if (format->nb_components > 0) s.bitDepth = format->comp[0].depth;
        s.chromaWidthShift = format->log2_chroma_w;
        s.chromaHeightShift = format->log2_chroma_h;
    }
    s.transfer = colourName(parameters.color_trc, AVCOL_TRC_UNSPECIFIED, av_color_transfer_name);
    s.primaries = colourName(parameters.color_primaries, AVCOL_PRI_UNSPECIFIED, av_color_primaries_name);
    s.matrix = colourName(parameters.color_space, AVCOL_SPC_UNSPECIFIED, av_color_space_name);
    if (stream.r_frame_rate.num > 0 && stream.r_frame_rate.den > 0) s.frameRate = av_q2d(stream.r_frame_rate);
}

FilmStream describe(const AVFormatContext& context, unsigned index) {
    const AVStream& stream = *context.streams[index];
    const AVCodecParameters& parameters = *stream.codecpar;
    FilmStream s;
    s.index = static_cast<int>(index);
    s.kind = kindOf(stream);
    s.codec = avcodec_get_name(parameters.codec_id);
    if (parameters.bit_rate > 0) s.kbits = static_cast<double>(parameters.bit_rate) / 1000.0;
    s.language = tag(stream.metadata, "language");
    s.title = tag(stream.metadata, "title");
    s.isDefault = (stream.disposition & AV_DISPOSITION_DEFAULT) != 0;
    if (s.kind == StreamKind::Subtitle) {
        const AVCodecDescriptor* codec = avcodec_descriptor_get(parameters.codec_id);
        s.bitmap = codec && (codec->props & AV_CODEC_PROP_BITMAP_SUB);
    }
    if (s.kind == StreamKind::Audio) {
        s.channels = std::max(parameters.ch_layout.nb_channels, 0);
        s.sampleRate = std::max(parameters.sample_rate, 0);
    }
    if (s.kind == StreamKind::Video || s.kind == StreamKind::Cover) describePicture(context, stream, s);
    if (stream.start_time != AV_NOPTS_VALUE)
        s.startSeconds = static_cast<double>(stream.start_time) * av_q2d(stream.time_base);
    return s;
}

// Tags every muxer writes by itself say nothing of the film. AVI names its
// writing program "software".
bool hasOwnTags(const AVDictionary* tags) {
    static const char* const kWritten[] = {"encoder", "software", "major_brand", "minor_version", "compatible_brands",
                                           "creation_time"};
    const AVDictionaryEntry* entry = nullptr;
    while ((entry = av_dict_get(tags, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        // MKV's are in capitals.
        const auto written = [&](const char* key) { return ::strcasecmp(entry->key, key) == 0; };
        if (std::none_of(std::begin(kWritten), std::end(kWritten), written)) return true;
    }
    return false;
}

// Whether the frames last for times more than half apart, from their sorted
// presentation stamps. The longest and shortest hundredth of the durations,
// and at least the one longest and shortest, are left out: a first or last
// frame cut short, a frame the encoder skipped (AVI stores none for it) are
// no change of rate. A stamp off by a tick of a coarse time base (29.97 fps in
// milliseconds lasts 33 and 34) is within the half. Equal stamps (a frame
// sent twice) are no duration.
bool variableRate(std::vector<std::int64_t> stamps) {
    std::sort(stamps.begin(), stamps.end());
    std::vector<std::int64_t> durations;
    durations.reserve(stamps.size());
    for (std::size_t i = 1; i < stamps.size(); ++i)
        if (stamps[i] > stamps[i - 1]) durations.push_back(stamps[i] - stamps[i - 1]);
    const std::size_t outliers = (durations.size() + 99) / 100;
    if (durations.size() < 2 * outliers + 2) return false;
    std::sort(durations.begin(), durations.end());
    const double shortest = static_cast<double>(durations[outliers]);
    const double longest = static_cast<double>(durations[durations.size() - 1 - outliers]);
    return longest > 1.5 * shortest;
}

// What the packet scan adds up.
struct Count {
    std::vector<std::uint64_t> bytes, packets;  // by stream index
    std::uint64_t totalBytes = 0, totalPackets = 0;
    // Earliest start and latest end over the packets' timestamps, in seconds.
    std::optional<double> first, last;
    // The presentation stamps of the first video stream's packets, in its
    // time base: 8 bytes a frame, 2.4 MB for three hours at 30 fps.
    std::vector<std::int64_t> videoStamps;
};

// Reads every packet of the file from its start in a demuxer of its own:
// reusing the first one would take a seek back to the start, which loses
// packets with negative timestamps (WebM's first Opus packet).
std::variant<Count, FilmError> countPackets(int fd, std::int64_t size, const std::string& path, std::size_t streams,
                                            std::optional<std::size_t> video, double seconds,
                                            const Progress& progress) {
    Demuxer demuxer(fd, size);
    if (const int status = demuxer.open(path); status < 0) return unreadOrNotAFilm(demuxer, status, path);

    Count count;
    count.bytes.assign(streams, 0);
    count.packets.assign(streams, 0);
    // Freed however the scan ends, a throwing progress callback included.
    const std::unique_ptr<AVPacket, void (*)(AVPacket*)> owned(av_packet_alloc(),
                                                               [](AVPacket* p) { av_packet_free(&p); });
    if (!owned) throw std::bad_alloc();
    AVPacket* packet = owned.get();
    const auto started = std::chrono::steady_clock::now();
    auto lastCall = started - kProgressInterval;
    double reported = 0.0;
    bool called = false;
    int status = 0;
    while ((status = av_read_frame(demuxer.get(), packet)) >= 0) {
        const auto bytes = static_cast<std::uint64_t>(std::max(packet->size, 0));
        count.totalBytes += bytes;
        ++count.totalPackets;
        const auto index = static_cast<std::size_t>(packet->stream_index);
        if (index < streams) {
            count.bytes[index] += bytes;
            ++count.packets[index];
        }
        const std::int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (video && index == *video && stamp != AV_NOPTS_VALUE) count.videoStamps.push_back(stamp);
        std::optional<double> at;
        if (stamp != AV_NOPTS_VALUE && index < demuxer->nb_streams) {
            const AVRational base = demuxer->streams[index]->time_base;
            at = static_cast<double>(stamp) * av_q2d(base);
            // In doubles: a damaged file's stamp plus duration can overflow 64 bits.
            const double end =
                (static_cast<double>(stamp) + static_cast<double>(std::max<std::int64_t>(packet->duration, 0))) *
                av_q2d(base);
            if (!count.first || *at < *count.first) count.first = *at;
            if (!count.last || end > *count.last) count.last = end;
        }
        av_packet_unref(packet);

        if (progress) {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastCall >= kProgressInterval) {
                // By the timestamps when the length is known, else by the bytes.
                double fraction = size > 0 ? static_cast<double>(demuxer.position()) / static_cast<double>(size) : 0.0;
                if (seconds > 0 && at && count.first) fraction = (*at - *count.first) / seconds;
                reported = std::clamp(std::max(fraction, reported), 0.0, 1.0);
                progress(reported);
                lastCall = now;
                called = true;
            }
        }
    }
    if (status != AVERROR_EOF) return unreadOrNotAFilm(demuxer, status, path);
    if (called) progress(1.0);
    return count;
}

}  // namespace

std::variant<Film, FilmError> read(const std::string& path, Counting counting, const Progress& progress) {
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) {
        const int error = errno;
        return failure(error == ENOENT || error == ENOTDIR ? FilmProblem::Missing : FilmProblem::Unreadable, path,
                       std::strerror(error));
    }
    if (S_ISDIR(before.st_mode)) return failure(FilmProblem::Unreadable, path, std::strerror(EISDIR));
    if (!S_ISREG(before.st_mode)) return failure(FilmProblem::Unreadable, path, "not a regular file");

    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        return failure(error == ENOENT ? FilmProblem::Missing : FilmProblem::Unreadable, path, std::strerror(error));
    }
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0) return failure(FilmProblem::Unreadable, path, std::strerror(errno));
    if (!S_ISREG(opened.st_mode)) return failure(FilmProblem::Unreadable, path, "not a regular file");
    if (opened.st_size == 0) return failure(FilmProblem::NotAFilm, path, "the file is empty");

    Film film;
    film.path = path;
    film.fileBytes = static_cast<std::uint64_t>(opened.st_size);

    av_log_set_level(AV_LOG_QUIET);
    Demuxer demuxer(fd.get(), opened.st_size);
    if (const int status = demuxer.open(path); status < 0) return unreadOrNotAFilm(demuxer, status, path);
    if (const int status = avformat_find_stream_info(demuxer.get(), nullptr); status < 0)
        return unreadOrNotAFilm(demuxer, status, path);

    std::optional<std::size_t> video;  // the first video stream
    bool audio = false;
    bool rateMissing = false;
    for (unsigned i = 0; i < demuxer->nb_streams; ++i) {
        FilmStream s = describe(*demuxer.get(), i);
        if (!s.kbits && isMedia(s.kind)) rateMissing = true;
        audio = audio || s.kind == StreamKind::Audio;
        if (s.kind == StreamKind::Video && !video) {
            video = i;
            if (s.width > 0 && s.height > 0) {
                film.width = s.width;
                film.height = s.height;
            }
            const AVRational average = demuxer->streams[i]->avg_frame_rate;
            if (average.num > 0 && average.den > 0) film.fps = av_q2d(average);
        }
        film.streams.push_back(std::move(s));
    }
    film.chapters = static_cast<int>(std::min<unsigned>(demuxer->nb_chapters, std::numeric_limits<int>::max()));
    film.tags = hasOwnTags(demuxer->metadata);
    if (demuxer->start_time != AV_NOPTS_VALUE)
        film.startSeconds = static_cast<double>(demuxer->start_time) / AV_TIME_BASE;

    const bool stated = demuxer->duration != AV_NOPTS_VALUE;
    if (stated) {
        film.seconds = static_cast<double>(demuxer->duration) / AV_TIME_BASE;
        if (film.seconds <= 0) return failure(FilmProblem::ZeroLength, path, {});
    }
    if (!video && !audio) return failure(FilmProblem::NoStreams, path, {});

    if (counting == Counting::Always || rateMissing || !stated) {
        auto counted = countPackets(fd.get(), opened.st_size, path, film.streams.size(), video,
                                    stated ? film.seconds : 0.0, progress);
        if (auto* error = std::get_if<FilmError>(&counted)) return std::move(*error);
        const Count& count = std::get<Count>(counted);
        if (!stated) {
            // A recording written as a stream (a live capture, a pipe) states
            // no length; its packets' timestamps still span it.
            if (!count.first || !count.last) return failure(FilmProblem::NoDuration, path, {});
            film.seconds = *count.last - *count.first;
            film.secondsSource = Source::Packets;
            if (film.seconds <= 0) return failure(FilmProblem::ZeroLength, path, {});
        }
        for (std::size_t i = 0; i < film.streams.size(); ++i) {
            FilmStream& s = film.streams[i];
            s.packetBytes = count.bytes[i];
            s.packets = count.packets[i];
            if (s.kind == StreamKind::Video) s.frames = s.packets;
            if (!s.kbits && isMedia(s.kind)) {
                s.kbits = static_cast<double>(s.packetBytes) * 8.0 / film.seconds / 1000.0;
                s.kbitsSource = Source::Packets;
            }
        }
        if (video) film.streams[*video].variableFrameRate = variableRate(count.videoStamps);
        film.packetBytes = count.totalBytes;
        film.packets = count.totalPackets;
    }
    return film;
}

}  // namespace velorata_calc::film

extern "C" __attribute__((visibility("default"))) void velorata_film_read_2(
    const std::string* path, velorata_calc::Counting counting, const velorata_calc::Progress* progress,
    std::variant<velorata_calc::Film, velorata_calc::FilmError>* result) {
    *result = velorata_calc::film::read(*path, counting, progress ? *progress : velorata_calc::Progress{});
}
