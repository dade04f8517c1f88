// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The films and non-films the film tests read, made once per test program in
// a scratch folder with FFmpeg's lavfi sources: noise over testsrc2, so that
// the video does not compress away, 1.5 s at 160x90 and 25 fps. The whole set
// takes about a second of CPU.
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

// Runs a program (from PATH: ffmpeg and ffprobe) without a shell; its
// standard output goes to `output`, a file, when given, else is returned
// (with its standard error when `withErrors`).
inline std::string Run(const std::vector<std::string>& argv, const std::string& output = {}, bool withErrors = false) {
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
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("failed: " + argv[0] + " ... " + argv.back());
    return text;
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
