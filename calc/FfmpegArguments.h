// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// An encode plan written out as ffmpeg's arguments: the one place that knows
// how FFmpeg is told to map, convert, encode and mux the plan's streams.
// `fit` runs the vectors as they are; --ffmpeg prints them quoted for sh.
#pragma once

#include "EncodePlan.h"

#include <string>
#include <vector>

namespace velorata_calc {

enum class Pass {
    Copy,    // every stream copied: a film that already fits
    First,   // the video's first pass, into nothing
    Second,  // the video's second pass with every other stream: OUT
    Audio,   // audio alone, one pass
};

struct PassFiles {
    std::string input;    // the film, as ffmpeg must be given it (absolute, or "./name")
    std::string output;   // the file to write; the first pass writes to /dev/null
    std::string passLog;  // the pass log's name, in ffmpeg's working directory
    // The covers as files, in the plan's order, where the container takes
    // them as attached files (coverArguments() wrote them).
    std::vector<std::string> coverFiles;
};

// A cover of the film copied into a file of its own: the picture as it is.
std::vector<std::string> coverArguments(const std::string& input, int stream, const std::string& output);
// The file name's extension and MIME type of a cover's codec ("png", "image/png").
std::string coverExtension(const std::string& codec);

// Everything after the program's name and its global options: the input
// with the cut, then the output's streams and the output.
std::vector<std::string> passArguments(const EncodePlan& plan, Pass pass, const PassFiles& files);

// The video filter chain ("" when none): tone mapping, the frame rate's
// cap, the scaling and the pixels' shape.
std::string videoFilter(const VideoPlan& video);

// A rate as the encoders take it: whole kilobits, at least 1, "k" after.
std::string kbitsArgument(double kbits);

}  // namespace velorata_calc
