// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FrameProbe.h"

#include "Encoder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace velorata_calc {

namespace {

long long pixels(ProbeFrame f) { return static_cast<long long>(f.width) * f.height; }

// Seconds as ffmpeg reads them, whatever the locale: "12.345".
std::string secondsText(double seconds) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, std::max(0.0, seconds), std::chars_format::fixed, 3).ptr;
    return std::string(text, end);
}

std::string sizeText(ProbeFrame f, char between) {
    return std::to_string(f.width) + between + std::to_string(f.height);
}

// The pixel format both sides are compared in: the encoder's, which every
// candidate shares.
std::string comparedFormat(const std::vector<std::string>& encoderArgs) {
    for (std::size_t i = 0; i + 1 < encoderArgs.size(); ++i)
        if (encoderArgs[i] == "-pix_fmt") return encoderArgs[i + 1];
    return "yuv420p";
}

struct Window {
    double start = 0, length = 0;
};

// Sample k of n, centred at (k + 0.5) / n of the part and kept inside it.
Window sampleWindow(const ProbeRequest& r, int k) {
    const int n = probeSampleCount(r);
    const double length = std::min(r.sampleSeconds, r.filmSeconds);
    const double centre = r.startSeconds + (k + 0.5) / n * r.filmSeconds;
    const double start = std::clamp(centre - length / 2, r.startSeconds, r.startSeconds + r.filmSeconds - length);
    return {start, length};
}

std::string sampleName(const ProbeFrame& frame, int sample) {
    return "probe-" + sizeText(frame, 'x') + "-" + std::to_string(sample) + ".nut";
}

bool probeable(const ProbeRequest& r) {
    return !r.ffmpeg.empty() && !r.input.empty() && r.input.front() == '/' && !r.folder.empty() &&
           r.filmSeconds > 0 && r.startSeconds >= 0 && r.videoKbits > 0 && r.sourceWidth > 0 && r.sourceHeight > 0 &&
           r.samples > 0 && r.sampleSeconds > 0 && !r.candidates.empty() &&
           std::all_of(r.candidates.begin(), r.candidates.end(),
                       [](ProbeFrame f) { return f.width > 0 && f.height > 0; });
}

// Every candidate's SSIM on sample k, added to `sums`; false when a run fails.
bool scoreSample(const ProbeRequest& r, int k, std::vector<double>& sums) {
    const auto commands = probeCommands(r, k);
    const Encoded encoded = runEncoder(r.ffmpeg, commands[0], r.folder, {});
    if (!encoded.started || encoded.status != 0) return false;
    const Encoded compared = runEncoder(r.ffmpeg, commands[1], r.folder, {});
    std::error_code ignored;
    for (const ProbeFrame& frame : r.candidates)
        std::filesystem::remove(std::filesystem::path(r.folder) / sampleName(frame, k), ignored);
    if (!compared.started || compared.status != 0) return false;
    for (std::size_t c = 0; c < r.candidates.size(); ++c) {
        const std::optional<double> ssim = ssimOfLog(compared.lastLines, c);
        if (!ssim) return false;
        sums[c] += *ssim;
    }
    return true;
}

}  // namespace

int probeSampleCount(const ProbeRequest& request) {
    if (request.samples <= 0 || !(request.sampleSeconds > 0) || !(request.filmSeconds > 0)) return 1;
    const double fit = std::floor(request.filmSeconds / request.sampleSeconds);
    return std::clamp(static_cast<int>(std::min<double>(fit, request.samples)), 1, request.samples);
}

std::vector<std::vector<std::string>> probeCommands(const ProbeRequest& r, int sample) {
    const Window w = sampleWindow(r, sample);
    const std::string start = secondsText(w.start), length = secondsText(w.length);
    const std::string upright = r.sourceFilter.empty() ? "" : r.sourceFilter + ",";
    const std::string format = "format=" + comparedFormat(r.encoderArgs);
    const std::string n = std::to_string(r.candidates.size());
    const long long kbits = std::max(1LL, static_cast<long long>(std::floor(r.videoKbits)));
    const std::string rate = std::to_string(kbits) + "k", buffer = std::to_string(2 * kbits) + "k";
    // The part is decoded once for every candidate: split, then each scaled
    // and encoded into a file of its own. One pass at the rate, held to it
    // by a buffer of two seconds: alone, a one-pass rate control overshoots
    // a sample of a second and a half (x264 gave a 720p sample of noise 5.8
    // times its bytes, a 360p one 1.4 times), which favours the larger
    // frames. The buffer comes after the encoder's arguments, so that it
    // replaces any of theirs. The same part is read with the same fast seek
    // by both commands; ffmpeg then drops the frames before the start
    // exactly, so both sides begin at the same frame.
    std::string split = "[0:v:0]" + upright + "split=" + n;
    std::string scales;
    for (std::size_t c = 0; c < r.candidates.size(); ++c) {
        split += "[s" + std::to_string(c) + "]";
        scales += ";[s" + std::to_string(c) + "]scale=" + sizeText(r.candidates[c], ':') + ":flags=bicubic[e" +
                  std::to_string(c) + "]";
    }
    std::vector<std::string> encode = {"ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-v", "error", "-y",
                                       "-ss", start, "-t", length, "-i", r.input, "-filter_complex", split + scales};
    // The summary of ssim is an info message: hence -v info. Both sides start
    // at time 0 so that ssim pairs frame with frame; each ssim is named
    // ("ssim@c0") so that its summary tells which candidate it scored.
    std::string graph = "[0:v:0]" + upright + format + ",setpts=PTS-STARTPTS,split=" + n;
    std::string compares;
    std::vector<std::string> compare = {"ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-v", "info",
                                        "-ss", start, "-t", length, "-i", r.input};
    std::vector<std::string> outputs;
    for (std::size_t c = 0; c < r.candidates.size(); ++c) {
        const std::string i = std::to_string(c);
        const std::string name = "./" + sampleName(r.candidates[c], sample);
        encode.insert(encode.end(), {"-map", "[e" + i + "]"});
        encode.insert(encode.end(), r.encoderArgs.begin(), r.encoderArgs.end());
        encode.insert(encode.end(), {"-b:v", rate, "-maxrate", rate, "-bufsize", buffer, "-f", "nut", name});
        compare.insert(compare.end(), {"-i", name});
        graph += "[r" + i + "]";
        compares += ";[" + std::to_string(c + 1) + ":v:0]scale=" + std::to_string(r.sourceWidth) + ":" +
                    std::to_string(r.sourceHeight) + ":flags=bicubic," + format + ",setpts=PTS-STARTPTS[p" + i +
                    "];[p" + i + "][r" + i + "]ssim@c" + i + "[v" + i + "]";
        outputs.insert(outputs.end(), {"-map", "[v" + i + "]", "-f", "null", "-"});
    }
    compare.insert(compare.end(), {"-filter_complex", graph + compares});
    compare.insert(compare.end(), outputs.begin(), outputs.end());
    return {encode, compare};
}

std::optional<double> ssimOfLog(std::string_view messages, std::size_t candidate) {
    // "[ssim@c0 @ 0x...] SSIM Y:0.98 (17.3) U:0.99 (20.1) V:0.99 (19.8) All:0.985 (18.2)"
    const std::string name = "[ssim@c" + std::to_string(candidate) + " @ ";
    std::optional<double> found;
    std::size_t from = 0;
    while (from < messages.size()) {
        std::size_t end = messages.find('\n', from);
        if (end == std::string_view::npos) end = messages.size();
        const std::string_view line = messages.substr(from, end - from);
        from = end + 1;
        if (!line.starts_with(name)) continue;
        const std::size_t summary = line.find("] SSIM Y:");
        const std::size_t all = line.find(" All:", summary == std::string_view::npos ? 0 : summary);
        if (summary == std::string_view::npos || all == std::string_view::npos) continue;
        const std::string_view figure = line.substr(all + 5);
        double value = 0;
        const auto [stop, error] = std::from_chars(figure.data(), figure.data() + figure.size(), value);
        const bool ended = stop == figure.data() + figure.size() || *stop == ' ' || *stop == '\r';
        if (error == std::errc() && ended && value >= 0 && value <= 1) found = value;
        else found.reset();
    }
    return found;
}

std::optional<std::vector<ProbeScore>> probeFrames(const ProbeRequest& request) {
    if (!probeable(request)) return std::nullopt;
    const int n = probeSampleCount(request);
    std::vector<double> sums(request.candidates.size(), 0.0);
    for (int k = 0; k < n; ++k)
        if (!scoreSample(request, k, sums)) return std::nullopt;
    std::vector<ProbeScore> scores;
    for (std::size_t c = 0; c < request.candidates.size(); ++c) scores.push_back({request.candidates[c], sums[c] / n});
    return scores;
}

ProbeFrame bestFrame(const std::vector<ProbeScore>& scores) {
    if (scores.empty()) return {};
    double top = scores.front().ssim;
    for (const ProbeScore& s : scores) top = std::max(top, s.ssim);
    std::optional<ProbeFrame> best;
    for (const ProbeScore& s : scores)
        if (s.ssim >= top - kProbeMargin && (!best || pixels(s.frame) < pixels(*best))) best = s.frame;
    return *best;
}

}  // namespace velorata_calc
