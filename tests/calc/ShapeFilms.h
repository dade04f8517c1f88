// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Films shaped like the ones people have, made with FFmpeg's lavfi sources:
// a phone clip turned on its side, 10-bit, 4:4:4 and PQ sources, a Matroska
// file with two audio tracks, text and bitmap subtitles, a cover and
// chapters, a variable frame rate, a screen recording, songs with a cover.
// Each is a few seconds long and small, except the screen recording and its
// noisy twin, which must be 1280x720 for the frame to be chosen at all. Also
// what the tests read back with: ffprobe as JSON, the top-level boxes of an
// MP4, the SSIM of two pictures.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "LaunchedProgram.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace shape_films {

namespace fs = std::filesystem;

using launched::Ran;
using launched::Slurp;

// Runs a program found on PATH, without a shell, in `folder` when given,
// with `env` ("NAME=value") set over the test's own environment. Standard
// output and error go through files, so that neither pipe can fill.
inline Ran Spawn(const std::vector<std::string>& argv, const fs::path& folder = {},
                 const std::vector<std::string>& env = {}) {
    static int serial = 0;
    const std::string base =
        (fs::temp_directory_path() / ("velorata-shape-" + std::to_string(::getpid()) + "-" + std::to_string(++serial)))
            .string();
    const std::string outName = base + ".out", errName = base + ".err";
    std::vector<std::string> environment = env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        const bool replaced =
            std::any_of(env.begin(), env.end(), [&](const std::string& v) { return v.starts_with(name); });
        if (!replaced) environment.push_back(entry);
    }
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // The search for the program uses the PATH given to it, as a shell would.
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    for (const std::string& e : env)
        if (e.starts_with("PATH=")) ::setenv("PATH", e.c_str() + 5, 1);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    ::setenv("PATH", savedPath.c_str(), 1);
    posix_spawn_file_actions_destroy(&actions);
    Ran ran;
    int status = 0;
    if (spawned == 0 && ::waitpid(pid, &status, 0) == pid)
        ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ran.out = Slurp(outName);
    ran.err = Slurp(errName);
    fs::remove(outName);
    fs::remove(errName);
    return ran;
}

// ffmpeg, quiet, that must succeed.
inline void Ffmpeg(std::vector<std::string> args, const fs::path& folder) {
    args.insert(args.begin(), {"ffmpeg", "-nostdin", "-hide_banner", "-v", "error", "-y"});
    const Ran ran = Spawn(args, folder);
    if (ran.status != 0) throw std::runtime_error("ffmpeg failed making " + args.back() + ": " + ran.err);
}

// ffprobe's view of a file: streams, format, chapters, packets counted.
inline QJsonObject Probe(const fs::path& path) {
    const Ran ran = Spawn({"ffprobe", "-v", "error", "-show_streams", "-show_format", "-show_chapters",
                           "-count_packets", "-of", "json", path.string()});
    return QJsonDocument::fromJson(QByteArray::fromStdString(ran.out)).object();
}

inline std::string Text(const QJsonValue& value) { return value.toString().toStdString(); }

// ffprobe gives counts and rates as strings.
inline double Number(const QJsonValue& value) {
    return value.isString() ? std::atof(value.toString().toUtf8().constData()) : value.toDouble(-1);
}

inline std::vector<QJsonObject> StreamsOf(const QJsonObject& probe, const std::string& type) {
    std::vector<QJsonObject> streams;
    for (const QJsonValue& s : probe["streams"].toArray()) {
        const QJsonObject stream = s.toObject();
        const bool picture = stream["disposition"].toObject()["attached_pic"].toInt() == 1;
        const std::string kind = picture ? "cover" : Text(stream["codec_type"]);
        if (kind == type) streams.push_back(stream);
    }
    return streams;
}

// The rotation, in degrees, a player applies: from the display matrix, or
// from the older "rotate" tag.
inline int Rotation(const QJsonObject& stream) {
    for (const QJsonValue& side : stream["side_data_list"].toArray())
        if (side.toObject().contains("rotation")) return side.toObject()["rotation"].toInt();
    return std::atoi(Text(stream["tags"].toObject()["rotate"]).c_str());
}

// The presentation times of a file's video packets, in seconds, in order.
inline std::vector<double> VideoTimes(const fs::path& path) {
    const Ran ran = Spawn({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts_time",
                           "-of", "csv=p=0", path.string()});
    std::vector<double> times;
    std::istringstream lines(ran.out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line != "N/A") times.push_back(std::atof(line.c_str()));
    std::sort(times.begin(), times.end());
    return times;
}

// The four-letter types of an ISO BMFF file's top-level boxes, in order.
inline std::vector<std::string> TopLevelBoxes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> boxes;
    const std::uint64_t end = fs::file_size(path);
    std::uint64_t at = 0;
    while (at + 8 <= end) {
        unsigned char head[16] = {};
        in.seekg(static_cast<std::streamoff>(at));
        in.read(reinterpret_cast<char*>(head), 8);
        std::uint64_t size =
            (std::uint64_t{head[0]} << 24) | (std::uint64_t{head[1]} << 16) | (std::uint64_t{head[2]} << 8) | head[3];
        boxes.emplace_back(reinterpret_cast<char*>(head + 4), 4);
        if (size == 1) {  // a 64-bit size follows the type
            in.read(reinterpret_cast<char*>(head + 8), 8);
            size = 0;
            for (int i = 8; i < 16; ++i) size = (size << 8) | head[i];
        } else if (size == 0) {  // to the end of the file
            size = end - at;
        }
        if (size < 8) break;
        at += size;
    }
    return boxes;
}

// The SSIM ("All") of two pictures of one size, as FFmpeg's filter gives it.
inline double Ssim(const fs::path& a, const fs::path& b) {
    const Ran ran = Spawn({"ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-i", a.string(), "-i", b.string(),
                           "-lavfi", "[0:v][1:v]ssim", "-f", "null", "-"});
    std::smatch m;
    if (!std::regex_search(ran.err, m, std::regex("All:([0-9.]+)"))) return -1;
    return std::stod(m[1]);
}

// One picture of a film, at `seconds` when given (decoded from there, not
// from the key frame before), scaled to `size` ("WxH").
inline void Picture(const fs::path& film, const fs::path& picture, const std::string& size, double seconds = -1) {
    std::vector<std::string> args;
    if (seconds >= 0) args = {"-ss", std::to_string(seconds)};
    args.insert(args.end(),
                {"-i", film.string(), "-frames:v", "1", "-vf",
                 "scale=" + size.substr(0, size.find('x')) + ":" + size.substr(size.find('x') + 1), picture.string()});
    Ffmpeg(args, picture.parent_path());
}

// A Blu-ray (PGS) subtitle file of one box shown from `from` to `to`
// seconds, written byte by byte: FFmpeg cannot draw text into a picture, and
// a bitmap subtitle (DVD) can only be encoded from another bitmap one.
inline void WriteBitmapSubtitle(const fs::path& path, double from, double to) {
    std::string file;
    const auto u16 = [](std::string& s, unsigned v) { s += char(v >> 8), s += char(v & 0xff); };
    const auto segment = [&](double seconds, unsigned char type, const std::string& body) {
        const auto pts = static_cast<std::uint32_t>(seconds * 90000);  // 90 kHz
        file += "PG";
        for (int shift : {24, 16, 8, 0}) file += char((pts >> shift) & 0xff);
        file += std::string(4, '\0');  // no decoding time
        file += char(type);
        u16(file, static_cast<unsigned>(body.size()));
        file += body;
    };
    constexpr unsigned kBoxWidth = 80, kBoxHeight = 16, kX = 120, kY = 150;
    const auto display = [&](double seconds, bool show) {
        std::string composition;
        u16(composition, 320), u16(composition, 180);
        composition += char(0x10);  // frame rate code
        u16(composition, show ? 1 : 2);
        composition += char(show ? 0x80 : 0x00);  // epoch start, or a normal case that clears
        composition += std::string("\0\0", 2);    // no palette update, palette 0
        composition += char(show ? 1 : 0);        // objects shown
        if (show)
            u16(composition, 0), composition += std::string("\0\0", 2), u16(composition, kX), u16(composition, kY);
        segment(seconds, 0x16, composition);
        std::string window(1, 1);
        window += char(0), u16(window, kX), u16(window, kY), u16(window, kBoxWidth), u16(window, kBoxHeight);
        segment(seconds, 0x17, window);
        if (show) {
            // Entry 1: opaque white (Y, Cr, Cb, alpha).
            segment(seconds, 0x14, std::string("\0\0\x01\xeb\x80\x80\xff", 7));
            std::string picture;
            u16(picture, kBoxWidth), u16(picture, kBoxHeight);
            for (unsigned line = 0; line < kBoxHeight; ++line) {
                picture += std::string("\0", 1) + char(0xc0 | (kBoxWidth >> 8)) + char(kBoxWidth & 0xff) + char(1);
                picture += std::string("\0\0", 2);  // end of line
            }
            std::string object;
            u16(object, 0);
            object += std::string("\0\xc0", 2);  // version 0, first and last fragment
            const auto length = static_cast<unsigned>(picture.size());
            object += char(length >> 16), u16(object, length & 0xffff);
            segment(seconds, 0x15, object + picture);
        }
        segment(seconds, 0x80, {});
    };
    display(from, true);
    display(to, false);
    std::ofstream(path, std::ios::binary) << file;
}

// The films, by name; each maker writes folder/name.
using Maker = void (*)(const fs::path& folder, const std::string& name);

// Noise over the pattern keeps every film far larger than the limits the
// tests give, so that none of them is merely copied.
inline std::string Noisy(const std::string& size, double seconds, int fps = 25) {
    return "testsrc2=s=" + size + ":r=" + std::to_string(fps) + ":d=" + std::to_string(seconds) +
           ",noise=alls=25:allf=t+u";
}

inline void MakeCover(const fs::path& folder, const std::string& name) {
    Ffmpeg({"-f", "lavfi", "-i", "testsrc=s=96x96", "-frames:v", "1", name}, folder);
}

// A phone held upright: the picture is stored 320x180, and the display
// matrix turns it. FFmpeg 5.1 writes the matrix from "rotate" only when the
// stream is copied, hence the second step.
inline void MakePortrait(const fs::path& folder, const std::string& name) {
    Ffmpeg({"-f", "lavfi", "-i", Noisy("320x180", 3), "-f", "lavfi", "-i", "sine=f=440:r=48000:d=3", "-c:v", "libx264",
            "-preset", "ultrafast", "-crf", "12", "-c:a", "aac", "-b:a", "96k", "upright-" + name},
           folder);
    Ffmpeg({"-i", "upright-" + name, "-c", "copy", "-metadata:s:v:0", "rotate=90", name}, folder);
    fs::remove(folder / ("upright-" + name));
}

inline void MakeHevc10(const fs::path& folder, const std::string& name) {
    Ffmpeg({"-f", "lavfi", "-i", Noisy("320x180", 2), "-c:v", "libx265", "-preset", "ultrafast", "-crf", "10",
            "-x265-params", "log-level=error", "-pix_fmt", "yuv420p10le", name},
           folder);
}

inline void MakeH264444(const fs::path& folder, const std::string& name) {
    Ffmpeg({"-f", "lavfi", "-i", Noisy("320x180", 2), "-c:v", "libx264", "-preset", "ultrafast", "-crf", "10",
            "-pix_fmt", "yuv444p", name},
           folder);
}

// HDR10 as a camera or a streaming service gives it: 10-bit HEVC tagged PQ
// over BT.2020.
inline void MakePq(const fs::path& folder, const std::string& name) {
    Ffmpeg({"-f",
            "lavfi",
            "-i",
            Noisy("320x180", 2),
            "-c:v",
            "libx265",
            "-preset",
            "ultrafast",
            "-crf",
            "10",
            "-x265-params",
            "log-level=error",
            "-pix_fmt",
            "yuv420p10le",
            "-color_trc",
            "smpte2084",
            "-color_primaries",
            "bt2020",
            "-colorspace",
            "bt2020nc",
            name},
           folder);
}

// What a ripped film holds: stereo AAC (English) and 5.1 AC-3 (French),
// each titled; an English SubRip and a German DVD subtitle; a cover; two
// chapters; a title. Noise as audio, so that the encoders use their rates.
inline void MakeRich(const fs::path& folder, const std::string& name) {
    std::ofstream(folder / "rich.srt") << "1\n00:00:00,500 --> 00:00:01,500\nHello\n\n"
                                          "2\n00:00:02,000 --> 00:00:02,800\nWorld\n";
    std::ofstream(folder / "rich.ffmeta") << ";FFMETADATA1\ntitle=Shape film\n"
                                             "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1500\ntitle=Opening\n"
                                             "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1500\nEND=3000\ntitle=Closing\n";
    WriteBitmapSubtitle(folder / "rich.sup", 1.0, 2.0);
    MakeCover(folder, "rich-cover.png");
    Ffmpeg({"-f",
            "lavfi",
            "-i",
            Noisy("320x180", 3),
            "-f",
            "lavfi",
            "-i",
            "anoisesrc=d=3:a=0.2:r=48000",
            "-f",
            "lavfi",
            "-i",
            "anoisesrc=d=3:a=0.2:r=48000,aformat=channel_layouts=5.1",
            "-i",
            "rich.srt",
            "-fix_sub_duration",
            "-i",
            "rich.sup",
            "-f",
            "ffmetadata",
            "-i",
            "rich.ffmeta",
            "-map",
            "0:v",
            "-map",
            "1:a",
            "-map",
            "2:a",
            "-map",
            "3:s",
            "-map",
            "4:s",
            "-map_metadata",
            "5",
            "-map_chapters",
            "5",
            "-c:v",
            "libx264",
            "-preset",
            "ultrafast",
            "-crf",
            "12",
            "-c:a:0",
            "aac",
            "-b:a:0",
            "128k",
            "-c:a:1",
            "ac3",
            "-b:a:1",
            "384k",
            "-c:s:0",
            "srt",
            "-c:s:1",
            "dvdsub",
            "-metadata:s:a:0",
            "language=eng",
            "-metadata:s:a:0",
            "title=Stereo",
            "-metadata:s:a:1",
            "language=fra",
            "-metadata:s:a:1",
            "title=Surround 5.1",
            "-metadata:s:s:0",
            "language=eng",
            "-metadata:s:s:1",
            "language=ger",
            "-attach",
            "rich-cover.png",
            "-metadata:s:t",
            "mimetype=image/png",
            name},
           folder);
}

// Audio MP4 cannot take, in Matroska: AC-3, FLAC, PCM.
inline void MakeAudioOf(const fs::path& folder, const std::string& name, const std::string& codec) {
    Ffmpeg({"-f", "lavfi", "-i", Noisy("160x90", 2), "-f", "lavfi", "-i", "sine=f=440:r=48000:d=2", "-ac", "2", "-c:v",
            "libx264", "-preset", "ultrafast", "-crf", "12", "-c:a", codec, name},
           folder);
}
inline void MakeAc3(const fs::path& f, const std::string& n) { MakeAudioOf(f, n, "ac3"); }
inline void MakeFlac(const fs::path& f, const std::string& n) { MakeAudioOf(f, n, "flac"); }
inline void MakePcm(const fs::path& f, const std::string& n) { MakeAudioOf(f, n, "pcm_s16le"); }

// 2 s at 30 fps then 2 s at 60 fps: 60 fps with every other frame of the
// first two seconds left out, 180 frames.
inline void MakeVfr(const fs::path& folder, const std::string& name) {
    Ffmpeg({"-f", "lavfi", "-i", Noisy("320x180", 4, 60) + ",select='gte(t\\,2)+not(mod(n\\,2))'", "-fps_mode", "vfr",
            "-c:v", "libx264", "-preset", "ultrafast", "-crf", "12", name},
           folder);
}

// A screen recording: flat colours, a sharp grid and the pattern's digits,
// stored losslessly (as a recorder's fast encoder would, large).
inline void MakeScreen(const fs::path& folder, const std::string& name) {
    Ffmpeg({"-f", "lavfi", "-i", "testsrc=s=1280x720:r=10:d=24,drawgrid=w=80:h=40:t=2:c=white", "-c:v", "libx264",
            "-preset", "ultrafast", "-qp", "0", name},
           folder);
}

// The same frame, rate and length as the screen recording, all noise: so
// strong that at the limit a smaller frame scores clearly better (0.105 at
// 640x360 against 0.092 at 1280x720, where milder noise ties them).
inline void MakeNoisy720(const fs::path& folder, const std::string& name) {
    Ffmpeg(
        {"-f", "lavfi", "-i", "testsrc2=s=1280x720:r=10:d=24,noise=alls=60:allf=t", "-c:v", "libx264", "-preset",
         "ultrafast", "-crf", "18", name},
        folder);
}

// 8 s of the moving pattern (every frame differs from its neighbours) and a
// tone, to cut from.
inline void MakeCutSource(const fs::path& folder, const std::string& name) {
    Ffmpeg({"-f",   "lavfi",   "-i",      "testsrc2=s=320x180:r=25:d=8",
            "-f",   "lavfi",   "-i",      "sine=f=440:r=48000:d=8",
            "-c:v", "libx264", "-preset", "ultrafast",
            "-crf", "14",      "-g",      "250",
            "-c:a", "aac",     "-b:a",    "96k",
            name},
           folder);
}

// A song as a shop sells it: 6 s of AAC with its cover as an attached
// picture.
inline void MakeSong(const fs::path& folder, const std::string& name) {
    Ffmpeg({"-f", "lavfi", "-i", "testsrc=s=96x96", "-frames:v", "1", "song-cover.jpg"}, folder);
    Ffmpeg({"-f",
            "lavfi",
            "-i",
            "anoisesrc=d=6:a=0.2:r=48000",
            "-i",
            "song-cover.jpg",
            "-map",
            "0:a",
            "-map",
            "1:v",
            "-ac",
            "2",
            "-c:a",
            "aac",
            "-b:a",
            "160k",
            "-c:v",
            "copy",
            "-disposition:v",
            "attached_pic",
            name},
           folder);
}

// 6 s at 160x90 with AAC: small enough to be copied under 400 kB.
inline void MakeSmall(const fs::path& folder, const std::string& name) {
    Ffmpeg({"-f", "lavfi", "-i", Noisy("160x90", 6), "-f", "lavfi", "-i", "sine=f=440:r=48000:d=6", "-c:v", "libx264",
            "-preset", "ultrafast", "-crf", "30", "-c:a", "aac", "-b:a", "64k", name},
           folder);
}

inline const std::map<std::string, Maker>& Makers() {
    static const std::map<std::string, Maker> makers = {
        {"portrait.mp4", MakePortrait}, {"hevc10.mkv", MakeHevc10},
        {"h264-444.mkv", MakeH264444},  {"pq.mkv", MakePq},
        {"rich.mkv", MakeRich},         {"ac3.mkv", MakeAc3},
        {"flac.mkv", MakeFlac},         {"pcm.mkv", MakePcm},
        {"vfr.mp4", MakeVfr},           {"screen.mkv", MakeScreen},
        {"noisy720.mkv", MakeNoisy720}, {"cut.mkv", MakeCutSource},
        {"song.m4a", MakeSong},         {"small.mkv", MakeSmall},
    };
    return makers;
}

}  // namespace shape_films
