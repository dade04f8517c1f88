// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Choosing the frame size by measured quality: short samples of the film
// encoded at a few candidate sizes at the budget's video rate, scaled back to
// the source's size and compared with it by FFmpeg's ssim filter. Bits per
// pixel alone send a sharp, flat screen recording down to a small frame that
// scores far worse than its own size at the same rate; the samples show it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velorata_calc {

struct ProbeFrame {
    int width = 0, height = 0;
};

struct ProbeRequest {
    std::string ffmpeg;                        // absolute path
    std::string input;                         // absolute path of the film
    std::string folder;                        // scratch folder to write samples into (the caller removes it)
    double filmSeconds = 0, startSeconds = 0;  // the part of the film to sample (a cut: its start and length)
    double videoKbits = 0;                     // kilobits of 1000 bits per second, the budget's video rate
    std::string sourceFilter;                  // filters that make the upright, displayable source (may be empty),
                                               // e.g. "transpose=1" or a tone-map chain; the reference is its output
    int sourceWidth = 0, sourceHeight = 0;     // the reference size (after sourceFilter)
    std::vector<std::string> encoderArgs;      // e.g. {"-c:v","libx264","-preset","medium","-pix_fmt","yuv420p"}
    std::vector<ProbeFrame> candidates;
    int samples = 3;
    double sampleSeconds = 1.5;
};

struct ProbeScore {
    ProbeFrame frame;
    double ssim = 0;
};

// The samples taken of the part: as many as asked, fewer when the part is
// too short to hold them apart, at least one.
int probeSampleCount(const ProbeRequest& request);

// Sample `sample`: one encode of every candidate from one decoding of the
// part, then one comparison of every candidate with the source, as argument
// vectors (args[0] = "ffmpeg"), run in request.folder.
std::vector<std::vector<std::string>> probeCommands(const ProbeRequest& request, int sample);

// The "All:" figure of the summary that the ssim filter of candidate
// `candidate` ("ssim@c0") writes when its graph ends (the last one in the
// messages); nothing when there is none, or when it is not a number from 0
// to 1.
std::optional<double> ssimOfLog(std::string_view ffmpegMessages, std::size_t candidate);

// Runs the commands of every candidate and sample and gives each candidate's
// mean SSIM, in the order of request.candidates; nothing when a run fails,
// is interrupted or prints no figure, or when the request cannot be probed.
std::optional<std::vector<ProbeScore>> probeFrames(const ProbeRequest& request);

// The frame with the highest SSIM, unless a smaller frame scores within
// kProbeMargin of it: then the smallest such. Short one-pass samples favour
// the larger frames against whole two-pass encodes (a phone clip's samples
// put 1080x1920 0.0026 ahead of 540x960, which the whole film put 0.008
// ahead), and a smaller frame is quicker to encode and to play.
// {0, 0} for no scores.
inline constexpr double kProbeMargin = 0.003;
ProbeFrame bestFrame(const std::vector<ProbeScore>& scores);

}  // namespace velorata_calc
