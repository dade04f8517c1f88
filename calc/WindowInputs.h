// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line and what was read of a film, made into the window's
// inputs: the film's length and audio where the command line gives none, and
// a capacity less the container's overhead and the margin.
#pragma once

#include "Film.h"
#include "Options.h"

#include <optional>
#include <string>
#include <vector>

namespace velorata_calc {

struct AudioTrack {
    std::string kbits;             // as given (window kbit/s), or as read (kilobits of 1000 bits)
    std::optional<std::string> codec;  // read from the film
    std::optional<Source> source;      // where the film's rate was read
};

struct Plan {
    engine::calc::Request request;
    const Film* film = nullptr;
    double seconds = 0;               // for the packet count; 0 when the length is not a number
    std::vector<AudioTrack> audio;    // the tracks that take their share
    bool audioFromFilm = false;       // kept as they are (copied), not re-encoded
    std::optional<int> width, height;
    double fps = engine::fit::kAssumedFps;
    bool fpsAssumed = true;
    std::optional<engine::fit::Container> container;
    double marginPercent = 0;
    double packets = 0;
    double overheadBytes = 0;
    double targetBytes = 0;
};

// The audio stream whose rate the film does not state and that was not
// counted: its index.
struct UnknownAudioRate {
    int stream;
};

std::variant<Plan, UnknownAudioRate> planOf(const Options& options, const Film* film);

}  // namespace velorata_calc
