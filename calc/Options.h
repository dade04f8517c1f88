// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line of velorata-calc, read into the window's inputs and what
// fitting a film under a limit adds to them.
#pragma once

#include "velorata/calc.h"
#include "velorata/fit.h"

#include <cstdint>
#include <optional>
#include <span>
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
    BadContainer,    // subject: the value
    BadMargin,
    BadFrame,
    BadFps,
    BadCodec,
    BadRequestedRate,
    NoContainer,        // --ffmpeg with neither --container nor --output's extension
    CodecNotInContainer,  // subject: "codec container"
    CheckNeedsFile,
    CheckNeedsTarget,
    CheckSizeNotALimit,  // subject: the value of --size
    NotForCheck,     // subject: the option
    FitNeedsFile,
    FitNeedsTarget,
    FitNeedsOutput,
    FitSizeNotALimit,    // subject: the value of --size
    FitOutputNotAFilm,   // subject: --output's value, whose extension names no container
    BadFill,             // subject: the value
    NotForFit,           // subject: the option
};

// A command line that cannot be run: exit status 2.
struct Usage {
    Problem problem;
    std::string subject;
};

// A value the window would take but cannot convert (beyond the range of
// numbers): exit status 1, the window's message, then the option and value.
struct BadValue {
    std::string option;
    std::string value;
    std::string message;  // the window's
};

enum class Codec { X264, X265, Vp9, Av1, Mpeg4 };

enum class Mode { Compute, Check, Fit };

struct Options {
    engine::calc::Request request;
    Mode mode = Mode::Compute;
    bool si = false;
    bool json = false;
    bool help = false;
    bool version = false;
    // What fitting a film adds.
    std::optional<std::string> film;          // --film, or check's file
    std::vector<std::string> audio;           // every --audio, in order
    std::optional<engine::fit::Container> container;  // --container, or --output's extension
    std::optional<std::string> output;
    std::optional<double> marginPercent;
    std::optional<int> width, height;         // --frame
    std::optional<double> fps;
    bool ffmpeg = false;
    std::optional<Codec> codec;
    std::optional<double> requestedKbits;     // check --rate: the rate the file was encoded at
    // fit: an existing output may be replaced; the fill under which pass 2
    // runs again, in per cent of the target.
    bool force = false;
    std::optional<double> fillPercent;
    // The target in bytes: a named disc, --size, or a disc set of the window.
    double targetBytes = 0;
    bool targetGiven = false;
    // True when anything beyond the window's inputs is asked for.
    bool fitting() const {
        return film || container || marginPercent || ffmpeg || width || fps || audio.size() > 1 || namedTarget;
    }
    bool namedTarget = false;
    // True when the plain report has more to say than the window's result.
    bool details() const { return film || container || marginPercent || width || fps; }
};

// ---------------------------------------------------------------- the options

// What an option takes: a value ("--size 4.7GB", "--size=4.7GB"), nothing
// (a switch), or nothing and ends the reading (--help, --version).
enum class Takes { Value, Nothing, NothingMore };

// Where an option with a value does not belong: a usage error naming it.
enum NotFor : unsigned {
    kNotForBitRate = 1u << 0,   // the window's bit rate (no command, or 'bitrate')
    kNotForFileSize = 1u << 1,  // 'size'
    kNotForCheck = 1u << 2,
    kNotForFit = 1u << 3,
};

// One option of the command line: the one place that names it. Reading,
// the checks of what goes with what and the help's list of options all
// come from the table below.
struct OptionRow {
    std::string_view name;
    Takes takes;
    bool Options::*sets;         // what an option that takes nothing switches on
    bool fitOnly;                // for 'fit' alone: --force is unknown elsewhere, --fill not for 'check'
    unsigned notFor;             // NotFor bits, for an option with a value
    std::string_view englishValue, italianValue;  // the value's name in the help
    std::string_view englishHelp, italianHelp;    // the help's lines, '\n' between them
};

// Every option, in the order of the help.
std::span<const OptionRow> optionTable();

// Reads the arguments after the program's name.
std::variant<Options, Usage, BadValue> parseArguments(const std::vector<std::string_view>& args);

std::string_view codecName(Codec codec);

}  // namespace velorata_calc
