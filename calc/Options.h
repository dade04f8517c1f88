// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line of velorata-calc, read into the window's inputs.
#pragma once

#include "velorata/calc.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velorata_calc {

enum class Problem {
    UnknownOption,       // subject: the argument
    MissingValue,        // subject: the option
    UnexpectedArgument,  // subject: the argument
    BadLength,           // subject: the value
    BadDisc,
    BadSize,
    BadAudio,
    DiscAndSize,
    NotForFileSize,  // subject: the option
    NotForBitRate,   // subject: the option
    RateMissing,
};

// A command line that cannot be run: exit status 2.
struct Usage {
    Problem problem;
    std::string subject;
};

struct Options {
    engine::calc::Request request;
    bool si = false;
    bool json = false;
    bool help = false;
    bool version = false;
};

// Reads the arguments after the program's name. A value beyond the double
// range raises engine::EVariantError, as it would in the window.
std::variant<Options, Usage> parseArguments(const std::vector<std::string_view>& args);

}  // namespace velorata_calc
