// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The films and non-films the film tests read, made once per test program in
// a scratch folder with FFmpeg's lavfi sources: noise over testsrc2, so that
// the video does not compress away, 1.5 s at 160x90 and 25 fps; then films of
// one second that each carry one thing a re-encode must keep (a rotation, ten
// bits, PQ, a pixel shape, tracks with languages, subtitles, a cover,
// chapters, a changing frame rate). The whole set takes a few seconds of CPU.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace film_samples {

constexpr double kSeconds = 1.5;
constexpr int kWidth = 160;
constexpr int kHeight = 90;
constexpr double kFps = 25;
constexpr double kAudioKbits[2] = {64, 96};  // the MP4's two tracks

struct Ran {
    int status = -1;  // the exit status, -1 when it did not exit
    std::string output;
};

// Runs a program (from PATH: ffmpeg and ffprobe) without a shell; its
// standard output goes to `output`, a file, when given, else is returned
// (with its standard error when `withErrors`), with its exit status.
inline Ran RunForStatus(const std::vector<std::string>& argv, const std::string& output = {}, bool withErrors = false) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int pipe[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output.empty()) {
        if (::pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
        if (withErrors) posix_spawn_file_actions_adddup2(&actions, pipe[1], 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    std::string text;
    if (output.empty()) {
        ::close(pipe[1]);
        char buffer[4096];
        ssize_t got = 0;
        while (spawned == 0 && (got = ::read(pipe[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
        ::close(pipe[0]);
    }
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid) throw std::runtime_error("cannot run " + argv[0]);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

// The same, for a program that must succeed.
inline std::string Run(const std::vector<std::string>& argv, const std::string& output = {}, bool withErrors = false) {
    Ran ran = RunForStatus(argv, output, withErrors);
    if (ran.status != 0) throw std::runtime_error("failed: " + argv[0] + " ... " + argv.back());
    return std::move(ran.output);
}

// What ffprobe reads of a file's first video stream, by ffprobe's names:
// pix_fmt, sample_aspect_ratio, r_frame_rate ("30000/1001"), nb_read_packets
// and, when it has a display matrix, rotation (counterclockwise degrees).
inline std::map<std::string, std::string> ProbeVideo(const std::string& path) {
    std::istringstream lines(Run({"ffprobe", "-v", "error", "-count_packets", "-select_streams", "v:0",
                                  "-show_entries",
                                  "stream=pix_fmt,sample_aspect_ratio,r_frame_rate,nb_read_packets"
                                  ":stream_side_data=rotation",
                                  "-of", "default=nw=1", "file:" + path}));
    std::map<std::string, std::string> values;
    std::string line;
    while (std::getline(lines, line))
        if (const auto equals = line.find('='); equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    return values;
}

// A Blu-ray subtitle (PGS) file of two display sets that show nothing: enough
// for a muxer to copy and a demuxer to name. Each segment is "PG", its
// presentation and decoding stamps at 90 kHz, its type and its size.
inline std::string PgsSubtitles() {
    const auto be = [](std::string& out, std::uint32_t value, int bytes) {
        for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
    };
    const auto segment = [&](std::uint32_t pts, int type, const std::string& payload) {
        std::string out = "PG";
        be(out, pts, 4);
        be(out, 0, 4);
        be(out, static_cast<std::uint32_t>(type), 1);
        be(out, static_cast<std::uint32_t>(payload.size()), 2);
        return out + payload;
    };
    std::string file;
    for (const std::uint32_t pts : {9000u, 81000u}) {
        // Presentation composition: 160x90, 0x10 for 24 fps, number 0, an
        // epoch start, no palette update, palette 0, no objects.
        std::string composition;
        be(composition, 160, 2);
        be(composition, 90, 2);
        for (const int byte : {0x10, 0, 0, 0x80, 0, 0, 0}) composition += static_cast<char>(byte);
        file += segment(pts, 0x16, composition) + segment(pts, 0x80, {});  // and its end
    }
    return file;
}

// ffprobe's count of a file's packets, by stream and in all.
struct PacketCount {
    std::vector<std::uint64_t> bytes, packets;
    std::uint64_t totalBytes = 0, totalPackets = 0;
};

inline PacketCount ProbePackets(const std::string& path) {
    PacketCount count;
    const std::string streams =
        Run({"ffprobe", "-v", "error", "-show_entries", "stream=index", "-of", "csv=p=0", "file:" + path});
    const auto n = static_cast<std::size_t>(std::count(streams.begin(), streams.end(), '\n'));
    count.bytes.assign(n, 0);
    count.packets.assign(n, 0);
    // One "key=value" a line; a packet's stream_index comes before its size.
    std::istringstream lines(
        Run({"ffprobe", "-v", "error", "-show_entries", "packet=stream_index,size", "-of", "default=nw=1", "file:" + path}));
    std::string line;
    std::size_t index = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("stream_index=", 0) == 0) index = std::stoul(line.substr(13));
        if (line.rfind("size=", 0) != 0) continue;
        const std::uint64_t size = std::stoull(line.substr(5));
        if (index < n) {
            count.bytes[index] += size;
            ++count.packets[index];
        }
        count.totalBytes += size;
        ++count.totalPackets;
    }
    return count;
}

class SampleFolder {
public:
    SampleFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velorata-films.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        dir_ = pattern;
        // Readable by the unprivileged child of the permission test.
        ::chmod(dir_.c_str(), 0755);
        Make();
    }
    ~SampleFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void copy(const std::string& from, const std::string& to) const {
        std::filesystem::copy_file(path(from), path(to), std::filesystem::copy_options::overwrite_existing);
    }

private:
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    void Make() const {
        MakeFilms();
        MakePictures();
        MakeTracks();
        MakeNonFilms();
    }

    void MakeFilms() const {
        const std::string video = "testsrc2=s=160x90:r=25:d=1.5,noise=alls=20:allf=t+u";
        const std::vector<std::string> ff = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", video};
        const auto make = [&](std::vector<std::string> tail, const std::string& output = {}) {
            std::vector<std::string> argv = ff;
            argv.insert(argv.end(), tail.begin(), tail.end());
            Run(argv, output);
        };
        const std::string tone = "sine=f=440:d=1.5:r=48000";
        const std::vector<std::string> x264 = {"-c:v", "libx264", "-preset", "ultrafast"};
        auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
            a.insert(a.end(), b.begin(), b.end());
            return a;
        };
        make(with(with({"-f", "lavfi", "-i", tone, "-f", "lavfi", "-i", "sine=f=660:d=1.5:r=44100", "-map", "0",
                        "-map", "1", "-map", "2"},
                       x264),
                  {"-c:a", "aac", "-b:a:0", "64k", "-b:a:1", "96k", path("film.mp4")}));
        make(with(with({"-f", "lavfi", "-i", tone}, x264), {"-c:a", "aac", "-b:a", "64k", path("film.mkv")}));
        make({"-f", "lavfi", "-i", tone, "-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-b:v",
              "200k", "-c:a", "libopus", "-b:a", "48k", path("film.webm")});
        make({"-f", "lavfi", "-i", tone, "-c:v", "mpeg4", "-q:v", "5", "-c:a", "libmp3lame", "-b:a", "64k",
              path("film.avi")});
        // Written to a pipe, the muxer cannot go back to write the length.
        make(with(x264, {"-f", "matroska", "pipe:1"}), path("streamed.mkv"));
        make(with(x264, {"-f", "h264", path("raw.h264")}));
        make(with(x264, {"-frames:v", "0", path("empty-track.mp4")}));
        Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", tone, "-c:a", "aac", path("audio.m4a")});
        // A song with its cover: the picture is a video stream of one frame.
        Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", tone, "-f", "lavfi", "-i",
             "color=red:s=64x64:d=0.04", "-map", "0", "-map", "1", "-c:a", "libmp3lame", "-c:v", "mjpeg",
             "-frames:v", "1", "-disposition:v:0", "attached_pic", path("cover.mp3")});
    }

    static std::vector<std::string> Ffmpeg(const std::string& lavfi, const std::vector<std::string>& tail) {
        std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", lavfi};
        argv.insert(argv.end(), tail.begin(), tail.end());
        return argv;
    }

    // A second of 160x90 each, that differ in how the picture is to be shown.
    void MakePictures() const {
        const std::string second = "testsrc2=s=160x90:r=25:d=1";
        const auto x264 = [&](const std::string& name, std::vector<std::string> options, const std::string& source) {
            options.insert(options.end(), {"-c:v", "libx264", "-preset", "ultrafast", path(name)});
            Run(Ffmpeg(source.empty() ? second : source, options));
        };
        x264("plain.mp4", {}, {});
        // FFmpeg 5.1 turns the "rotate" tag into a display matrix only when
        // the stream is copied.
        for (const char* degrees : {"90", "270"})
            Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", path("plain.mp4"), "-c", "copy", "-metadata:s:v:0",
                 std::string("rotate=") + degrees, path(std::string("rotate") + degrees + ".mp4")});
        Run(Ffmpeg(second, {"-c:v", "libx265", "-preset", "ultrafast", "-x265-params", "log-level=none", "-pix_fmt",
                            "yuv420p10le", path("hevc10.mp4")}));
        x264("pq.mkv", {"-color_trc", "smpte2084", "-color_primaries", "bt2020", "-colorspace", "bt2020nc"}, {});
        x264("anamorphic.mkv", {"-vf", "setsar=64/45"}, {});
        x264("yuv444.mkv", {"-pix_fmt", "yuv444p"}, {});
        x264("yuv422.mkv", {"-pix_fmt", "yuv422p"}, {});
        // A second at 30 fps then one at 60, in milliseconds: frames of 33/34
        // then 16/17 ms. The MP4 states a base rate of 60 and an average of 45.
        for (const char* name : {"vfr.mkv", "vfr.mp4"})
            x264(name, {"-fps_mode", "vfr", "-enc_time_base", "-1"},
                 "testsrc2=s=160x90:r=30:d=1[a];testsrc2=s=160x90:r=60:d=1[b];[a][b]concat=n=2:v=1:a=0,settb=1/1000");
        // 29.97 fps in milliseconds: 33 and 34 ms, a constant rate all the same.
        x264("ntsc.mkv", {}, "testsrc2=s=160x90:r=30000/1001:d=1");
        x264("offset.mkv", {"-output_ts_offset", "2"}, {});
        Write("chapters.txt", ";FFMETADATA1\ntitle=A film with chapters\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=500\n"
                              "title=One\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=500\nEND=1000\ntitle=Two\n");
        x264("chapters.mp4", {"-i", path("chapters.txt"), "-map", "0", "-map_metadata", "1", "-map_chapters", "1"}, {});
    }

    // One MKV of every kind of stream: video, two audio tracks with their
    // languages, a text and a picture subtitle, a cover and a font.
    void MakeTracks() const {
        Run(Ffmpeg("color=red:s=32x32", {"-frames:v", "1", path("cover.jpg")}));
        Write("font.ttf", "not really a font, but a muxer does not look");
        Write("subs.srt", "1\n00:00:00,100 --> 00:00:00,900\nCiao\n");
        Write("subs.sup", PgsSubtitles());
        Run(Ffmpeg("testsrc2=s=160x90:r=25:d=1",
                   {"-f", "lavfi", "-i", "sine=d=1:r=48000", "-f", "lavfi", "-i", "sine=f=660:d=1:r=44100", "-i",
                    path("subs.srt"), "-i", path("subs.sup"), "-map", "0", "-map", "1", "-map", "2", "-map", "3",
                    "-map", "4", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-ac:a:0", "2", "-c:s:0", "srt",
                    "-c:s:1", "copy", "-metadata:s:a:0", "language=eng", "-metadata:s:a:0", "title=Commentary",
                    "-metadata:s:a:1", "language=ita", "-disposition:a:0", "default", "-disposition:a:1", "0",
                    "-metadata:s:s:0", "language=ita", "-attach", path("cover.jpg"), "-metadata:s:t:0",
                    "mimetype=image/jpeg", "-attach", path("font.ttf"), "-metadata:s:t:1",
                    "mimetype=application/x-truetype-font", path("tracks.mkv")}));
    }

    void MakeNonFilms() const {
        std::ifstream mp4(path("film.mp4"), std::ios::binary);
        const std::string whole((std::istreambuf_iterator<char>(mp4)), std::istreambuf_iterator<char>());
        Write("truncated.mp4", whole.substr(0, whole.size() * 6 / 10));
        Write("text.txt", "A film is not this text.\n");
        std::mt19937 random(20260);
        std::string noise(64 * 1024, '\0');
        for (char& c : noise) c = static_cast<char>(random());
        Write("random.mp4", noise);
        Write("empty.mp4", "");
        Write("playlist.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.5,\nfilm.mkv\n#EXT-X-ENDLIST\n");
        Write("list.ffconcat", "ffconcat version 1.0\nfile film.mkv\n");
        std::filesystem::create_directory(path("folder.mp4"));
        if (::mkfifo(path("fifo.mp4").c_str(), 0644) != 0) throw std::runtime_error("mkfifo");
    }

    std::string dir_;
};

// Made on first use, removed when the program ends.
inline const SampleFolder& Samples() {
    static const SampleFolder folder;
    return folder;
}

}  // namespace film_samples
