// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What `fit` says of the file it wrote: the plain lines, or one JSON object
// with --json. Both from one record of the run.
#pragma once

#include "EncodePlan.h"
#include "Messages.h"

#include <optional>
#include <string>
#include <vector>

namespace velorata_calc {

// One encode of OUT's streams and what came of it.
struct Attempt {
    std::string pass;      // "copy", "2" or "audio"
    double kbits = 0;      // the video's rate asked (the audio's, for audio alone)
    std::optional<double> bytes;
    std::string result;    // "fits", "over", "failed", "short" (not the film planned)
};

struct MeasuredFrame {
    FrameSize frame;
    double ssim = 0;
};

struct FitRecord {
    EncodePlan plan;
    std::string output;
    double bytes = 0;
    double kbits = 0;                    // the video's rate of the file kept
    std::uint64_t framesOut = 0;
    double secondsOut = 0;
    std::vector<Attempt> attempts;
    int pass1Runs = 0;
    std::vector<MeasuredFrame> measured;  // the frames measured, when the choice was measured
    double seconds = 0;                  // the run's wall time
};

std::string fitJson(const FitRecord& record);
std::string fitText(Language language, const FitRecord& record);

// "runs" of the JSON, for an error event too.
std::string attemptsJson(const std::vector<Attempt>& attempts);

}  // namespace velorata_calc
