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
    OptionAfterEnd,      // subject: an option given after "--"
    BadLength,           // subject: the value
    BadDisc,
    BadSize,
    SizeAmbiguous,       // subject: the value, a number and K, M or G
    SizeTooLarge,
    BadAudio,
    Exclusive,           // option and subject: two options that go one without the other
    NotForFileSize,  // subject: the option
    NotForBitRate,   // subject: the option
    OnlyForFit,      // subject: the option
    NeedsFfmpeg,     // subject: the option, for the bit rate only with --ffmpeg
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
    BadTime,             // option and subject: --start or --end, its value
    BadDuration,         // subject: the value
    EndNotAfterStart,    // subject: the value of --end
    BadSpeed,            // subject: the value
    BadMaxHeight,        // subject: the value
};

// A command line that cannot be run: exit status 2.
struct Usage {
    Problem problem;
    std::string subject;
    std::string option = {};  // the option whose value the subject is, where the text names both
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

// fit --speed: each encoder's presets, from the quickest to the best picture.
enum class Speed { Fast, Medium, Slow };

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
    // fit: the cut, in seconds of the film (--start, --end or --duration).
    std::optional<double> startSeconds, endSeconds, durationSeconds;
    bool noVideo = false;          // --no-video: the film's audio alone
    Speed speed = Speed::Medium;   // --speed
    bool keepHdr = false;          // --keep-hdr: 10-bit HDR kept where the codec carries it
    std::optional<int> maxHeight;  // --max-height: the frame's short side at most this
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

// Where an option is taken: the modes of the command line, as bits.
enum ModeBit : unsigned {
    kBitRate = 1u << 0,     // the window's bit rate (no command, or 'bitrate')
    kFileSize = 1u << 1,    // 'size'
    kCheck = 1u << 2,
    kFit = 1u << 3,
    kWithFfmpeg = 1u << 4,  // the bit rate's --ffmpeg: taken there once --ffmpeg is given
};

struct OptionRow;

// What reading a value found wrong: a usage problem (the value is its
// subject, the row's name its option), or the window's conversion error.
using ReadFailure = std::variant<Problem, BadValue>;

// Reads an option's value into its place in Options.
using ValueReader = std::optional<ReadFailure> (*)(const OptionRow& row, std::string_view value, Options& options);

// One option of the command line: the one place that names it. Reading,
// the checks of what goes with what, the usage lines and the help's list of
// options all come from the table of rows.
struct OptionRow {
    std::string_view name;
    Takes takes;
    bool Options::*sets;   // what an option that takes nothing switches on
    ValueReader read;      // what reads the value of one that takes it
    Problem problem;       // what is wrong with a value its reader refuses
    unsigned modes;        // ModeBit: where it is taken. A switch of 'fit' alone is unknown elsewhere.
    unsigned requiredIn;   // ModeBit: where it, or the next row if orNext, must be given
    bool orNext;           // one or the next row, never both
    bool repeats;          // every value counts, in order (--audio); otherwise the last one
    std::string_view englishValue, italianValue;  // the value's name in the help
    std::string_view englishHelp, italianHelp;    // the help's lines, '\n' between them
};

// Every option, in the order of the help.
std::span<const OptionRow> optionTable();

// Reads the arguments after the program's name.
std::variant<Options, Usage, BadValue> parseArguments(const std::vector<std::string_view>& args);

std::string_view codecName(Codec codec);

}  // namespace velorata_calc
