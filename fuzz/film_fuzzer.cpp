// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Coverage-guided fuzzer over the film reader: every input is a file, read
// as velorata-calc reads a film, counting its packets and not. The file lives
// in memory (memfd) and is named by its /proc/self/fd path, so the whole path
// from stat() to the packet count runs as for a file on disc.
//
// libavformat itself is Debian's, not instrumented: the coverage that guides
// the mutations is the reader's own, and a crash inside libavformat shows
// with libavformat's frames on top of the stack.
//
// Properties of a film read: a length that is positive and finite, a frame
// and a rate that are positive when given, rates that are finite, and stream
// counts that add up to no more than the file's total.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "film/FilmReader.h"

namespace {

using namespace velorata_calc;

[[noreturn]] void Violated(const char* property, const Film& film) {
    std::fprintf(stderr, "==== film property violated: %s (seconds %.17g, %zu streams, %llu of %llu bytes)\n", property,
                 film.seconds, film.streams.size(), static_cast<unsigned long long>(film.packetBytes),
                 static_cast<unsigned long long>(film.fileBytes));
    std::abort();
}

void Check(const Film& film, std::size_t size) {
    if (!(film.seconds > 0) || !std::isfinite(film.seconds)) Violated("length positive and finite", film);
    if (film.fileBytes != size) Violated("file size as written", film);
    if ((film.width && *film.width <= 0) || (film.height && *film.height <= 0)) Violated("frame positive", film);
    if (film.fps && (!(*film.fps > 0) || !std::isfinite(*film.fps))) Violated("frame rate positive", film);
    std::uint64_t bytes = 0, packets = 0;
    bool video = false;
    for (const FilmStream& s : film.streams) {
        if (s.kbits && (!(*s.kbits >= 0) || !std::isfinite(*s.kbits))) Violated("stream rate finite", film);
        bytes += s.packetBytes;
        packets += s.packets;
        // Audio alone is a film too (a song, a podcast).
        video = video || s.kind == StreamKind::Video || s.kind == StreamKind::Audio;
    }
    if (!video) Violated("a film has a video or an audio stream", film);
    if (bytes > film.packetBytes || packets > film.packets) Violated("streams add up within the total", film);
}

int g_file = -1;
std::string g_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_file = ::memfd_create("film", MFD_CLOEXEC);
    if (g_file < 0) std::abort();
    g_path = "/proc/self/fd/" + std::to_string(g_file);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (::ftruncate(g_file, 0) != 0) std::abort();
    for (std::size_t done = 0; done < size;) {
        const ssize_t wrote = ::pwrite(g_file, data + done, size - done, static_cast<off_t>(done));
        if (wrote <= 0) std::abort();
        done += static_cast<std::size_t>(wrote);
    }
    double last = 0;
    const Progress progress = [&last](double fraction) {
        if (!(fraction >= last && fraction <= 1)) std::abort();
        last = fraction;
    };
    for (const Counting counting : {Counting::AsNeeded, Counting::Always}) {
        last = 0;
        const auto result = film::read(g_path, counting, progress);
        if (const auto* film = std::get_if<Film>(&result)) Check(*film, size);
        else if (std::get<FilmError>(result).path != g_path) std::abort();
    }
    return 0;
}
