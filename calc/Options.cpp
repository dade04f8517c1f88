// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Options.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>

namespace velorata_calc {

namespace {

using engine::calc::Function;
namespace fit = engine::fit;

constexpr std::string_view kValueOptions[] = {"--length", "--disc",   "--size",   "--audio",
                                              "--rate",   "--film",   "--container", "--output",
                                              "--margin", "--frame",  "--fps",    "--codec", "--fill"};
// Options of the window's computations that fitting a film adds; none of
// them is for the file size.
constexpr std::string_view kFitOptions[] = {"--film", "--container", "--output", "--margin",
                                            "--frame", "--fps", "--codec", "--ffmpeg"};

bool takesValue(std::string_view option) {
    for (std::string_view known : kValueOptions)
        if (option == known) return true;
    return false;
}

// The value options in the order given, the last of each one counting
// (--audio keeps every one).
using Values = std::map<std::string_view, std::string_view>;

// A plain decimal number (digits, a full stop and digits), nothing else.
std::optional<double> decimal(std::string_view text) {
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.')) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A frame rate: a number (25, 29.97) or a fraction (30000/1001), above 0.
std::optional<double> frameRate(std::string_view text) {
    const std::size_t slash = text.find('/');
    std::optional<double> rate;
    if (slash == std::string_view::npos) {
        rate = decimal(text);
    } else {
        const std::optional<double> num = decimal(text.substr(0, slash));
        const std::optional<double> den = decimal(text.substr(slash + 1));
        if (num && den && *den > 0) rate = *num / *den;
    }
    if (!rate || !(*rate > 0) || *rate > 1000) return std::nullopt;
    return rate;
}

std::optional<int> dimension(std::string_view text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0 || value > 65535) return std::nullopt;
    return value;
}

std::optional<Codec> codecNamed(std::string_view name) {
    for (Codec c : {Codec::X264, Codec::X265, Codec::Vp9, Codec::Av1, Codec::Mpeg4})
        if (codecName(c) == name) return c;
    return std::nullopt;
}

Codec defaultCodec(fit::Container container) {
    switch (container) {
        case fit::Container::Webm: return Codec::Vp9;
        case fit::Container::Avi: return Codec::Mpeg4;
        default: return Codec::X264;
    }
}

// WebM holds VP8, VP9 and AV1 only; AVI has no way to store x265, VP9 or AV1
// that players read.
bool holds(fit::Container container, Codec codec) {
    if (container == fit::Container::Webm) return codec == Codec::Vp9 || codec == Codec::Av1;
    if (container == fit::Container::Avi) return codec == Codec::Mpeg4 || codec == Codec::X264;
    return true;
}

// Options of one function only, and what goes with what.
std::optional<Usage> checkCombination(Mode mode, Function function, const Values& values, bool si, bool ffmpeg,
                                      bool audioGiven) {
    if (mode == Mode::Fit) {
        for (std::string_view option : {"--length", "--rate", "--film", "--container"})
            if (values.contains(option)) return Usage{Problem::NotForFit, std::string(option)};
        if (si) return Usage{Problem::NotForFit, "--si"};
        if (ffmpeg) return Usage{Problem::NotForFit, "--ffmpeg"};
        if (!values.contains("--disc") && !values.contains("--size")) return Usage{Problem::FitNeedsTarget, {}};
        if (!values.contains("--output")) return Usage{Problem::FitNeedsOutput, {}};
    } else if (mode == Mode::Check) {
        if (values.contains("--fill")) return Usage{Problem::NotForCheck, "--fill"};
        for (std::string_view option : {"--length", "--audio", "--film", "--container", "--output", "--frame",
                                        "--fps", "--codec"})
            if (values.contains(option) || (option == "--audio" && audioGiven))
                return Usage{Problem::NotForCheck, std::string(option)};
        if (si) return Usage{Problem::NotForCheck, "--si"};
        if (ffmpeg) return Usage{Problem::NotForCheck, "--ffmpeg"};
        if (!values.contains("--disc") && !values.contains("--size")) return Usage{Problem::CheckNeedsTarget, {}};
    } else if (function == Function::FileSize) {
        for (std::string_view option : {"--disc", "--size"})
            if (values.contains(option)) return Usage{Problem::NotForFileSize, std::string(option)};
        for (std::string_view option : kFitOptions)
            if (values.contains(option) || (option == "--ffmpeg" && ffmpeg))
                return Usage{Problem::NotForFileSize, std::string(option)};
        if (si) return Usage{Problem::NotForFileSize, "--si"};
        if (!values.contains("--rate")) return Usage{Problem::RateMissing, {}};
    } else {
        if (values.contains("--rate")) return Usage{Problem::NotForBitRate, "--rate"};
    }
    if (mode != Mode::Fit && values.contains("--fill")) return Usage{Problem::NotForCheck, "--fill"};
    if (values.contains("--disc") && values.contains("--size")) return Usage{Problem::DiscAndSize, {}};
    return std::nullopt;
}

// The target onto the window's capacity, and its bytes.
std::optional<Usage> readTarget(const Values& values, Options& options) {
    namespace calc = engine::calc;
    constexpr double kBytesPerKilobit = 128.0;  // 1024 bits
    calc::Request& request = options.request;
    if (auto it = values.find("--disc"); it != values.end()) {
        if (const std::optional<std::uint64_t> bytes = fit::namedTargetBytes(it->second)) {
            options.namedTarget = true;
            options.targetBytes = static_cast<double>(*bytes);
            request.disc = -1;
            request.capacity = calc::exactText(options.targetBytes / kBytesPerKilobit);
        } else {
            const std::optional<int> disc = calc::discIndex(it->second);
            if (!disc) return Usage{Problem::BadDisc, std::string(it->second)};
            request.disc = *disc;
        }
        options.targetGiven = true;
    }
    if (auto it = values.find("--size"); it != values.end()) {
        const std::optional<std::string> capacity = calc::capacityText(it->second);
        if (!capacity) return Usage{Problem::BadSize, std::string(it->second)};
        request.disc = -1;
        request.capacity = *capacity;
        options.targetGiven = true;
    }
    if (request.disc >= 0)
        request.capacity = engine::kDiscSets[static_cast<std::size_t>(request.disc)].capacity;
    if (!options.namedTarget) options.targetBytes = engine::numberOfText(request.capacity) * kBytesPerKilobit;
    // No file fits under nothing: a fill against 0 bytes is infinite. The
    // window-exact computation keeps taking the size as it is.
    if (auto it = values.find("--size"); it != values.end() && options.mode != Mode::Compute &&
        !(options.targetBytes > 0))
        return Usage{options.mode == Mode::Fit ? Problem::FitSizeNotALimit : Problem::CheckSizeNotALimit,
                     std::string(it->second)};
    return std::nullopt;
}

// The values onto the inputs.
std::optional<Usage> readValues(Function function, const Values& values, Options& options) {
    namespace calc = engine::calc;
    calc::Request& request = options.request;
    request.function = function;
    if (auto it = values.find("--length"); it != values.end()) {
        request.length = calc::lengthText(it->second);
        if (!request.length) return Usage{Problem::BadLength, std::string(it->second)};
    }
    if (function == Function::BitRate)
        if (auto usage = readTarget(values, options)) return usage;
    if (!options.audio.empty()) {
        // Every track takes its share: the window computes with their sum.
        double sum = 0;
        for (const std::string& text : options.audio) {
            const std::optional<calc::Audio> audio = calc::audioChoice(text);
            if (!audio) return Usage{Problem::BadAudio, text};
            sum += engine::numberOfText(audio->kbits);
        }
        request.audio = options.audio.size() == 1 ? *calc::audioChoice(options.audio.front())
                                                  : *calc::audioChoice(calc::exactText(sum));
    }
    if (auto it = values.find("--rate"); it != values.end()) {
        if (options.mode == Mode::Check) {
            options.requestedKbits = decimal(it->second);
            if (!options.requestedKbits || !(*options.requestedKbits > 0))
                return Usage{Problem::BadRequestedRate, std::string(it->second)};
        } else {
            request.rate = it->second;
        }
    }
    if (auto it = values.find("--film"); it != values.end()) options.film = std::string(it->second);
    if (auto it = values.find("--output"); it != values.end()) {
        options.output = std::string(it->second);
        options.container = fit::containerOfFileName(it->second);
    }
    if (auto it = values.find("--container"); it != values.end()) {
        options.container = fit::containerNamed(it->second);
        if (!options.container) return Usage{Problem::BadContainer, std::string(it->second)};
    }
    if (auto it = values.find("--margin"); it != values.end()) {
        options.marginPercent = decimal(it->second);
        if (!options.marginPercent || *options.marginPercent >= 50)
            return Usage{Problem::BadMargin, std::string(it->second)};
    }
    if (auto it = values.find("--frame"); it != values.end()) {
        const std::size_t x = it->second.find('x');
        if (x == std::string_view::npos) return Usage{Problem::BadFrame, std::string(it->second)};
        options.width = dimension(it->second.substr(0, x));
        options.height = dimension(it->second.substr(x + 1));
        if (!options.width || !options.height) return Usage{Problem::BadFrame, std::string(it->second)};
    }
    if (auto it = values.find("--fps"); it != values.end()) {
        options.fps = frameRate(it->second);
        if (!options.fps) return Usage{Problem::BadFps, std::string(it->second)};
    }
    if (auto it = values.find("--codec"); it != values.end()) {
        options.codec = codecNamed(it->second);
        if (!options.codec) return Usage{Problem::BadCodec, std::string(it->second)};
        if (options.mode != Mode::Fit) options.ffmpeg = true;
    }
    if (auto it = values.find("--fill"); it != values.end()) {
        options.fillPercent = decimal(it->second);
        if (!options.fillPercent || *options.fillPercent < 50 || *options.fillPercent > 100)
            return Usage{Problem::BadFill, std::string(it->second)};
    }
    if (options.mode == Mode::Fit && !options.container)
        return Usage{Problem::FitOutputNotAFilm, options.output.value_or("")};
    if (options.ffmpeg || options.mode == Mode::Fit) {
        if (!options.container) return Usage{Problem::NoContainer, {}};
        if (!options.codec) options.codec = defaultCodec(*options.container);
        if (!holds(*options.container, *options.codec))
            return Usage{Problem::CodecNotInContainer,
                         std::string(codecName(*options.codec)) + " " + std::string(fit::containerName(*options.container))};
    }
    return std::nullopt;
}

}  // namespace

std::string_view codecName(Codec codec) {
    switch (codec) {
        case Codec::X264: return "x264";
        case Codec::X265: return "x265";
        case Codec::Vp9: return "vp9";
        case Codec::Av1: return "av1";
        case Codec::Mpeg4: return "mpeg4";
    }
    return "x264";
}

std::variant<Options, Usage, BadValue> parseArguments(const std::vector<std::string_view>& args) {
    Options options;
    Function function = Function::BitRate;
    Values values;
    bool endOfOptions = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (i == 0 && (arg == "bitrate" || arg == "size" || arg == "check" || arg == "fit")) {
            function = arg == "size" ? Function::FileSize : Function::BitRate;
            if (arg == "check") options.mode = Mode::Check;
            if (arg == "fit") options.mode = Mode::Fit;
            continue;
        }
        // The file to check or fit: the one argument that is not an option
        // ("--" first for a name that starts with a dash).
        const bool positional = endOfOptions || !arg.starts_with("-") || arg == "-";
        if (options.mode != Mode::Compute && positional && !options.film) {
            options.film = std::string(arg);
            continue;
        }
        if (endOfOptions) return Usage{Problem::UnexpectedArgument, std::string(arg)};
        if (arg == "--" && options.mode != Mode::Compute) {
            endOfOptions = true;
            continue;
        }
        if (arg == "--help" || arg == "--version") {
            (arg == "--help" ? options.help : options.version) = true;
            return options;
        }
        if (arg == "--force" && options.mode == Mode::Fit) {
            options.force = true;
            continue;
        }
        if (arg == "--si" || arg == "--json" || arg == "--ffmpeg") {
            (arg == "--si" ? options.si : arg == "--json" ? options.json : options.ffmpeg) = true;
            continue;
        }
        if (!arg.starts_with("--")) return Usage{Problem::UnexpectedArgument, std::string(arg)};

        // "--option value" or "--option=value"
        std::string_view option = arg;
        std::optional<std::string_view> value;
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            option = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        if (!takesValue(option)) return Usage{Problem::UnknownOption, std::string(arg)};
        if (!value) {
            if (i + 1 == args.size()) return Usage{Problem::MissingValue, std::string(option)};
            value = args[++i];
        }
        if (option == "--audio") options.audio.emplace_back(*value);
        values[option] = *value;
    }
    if (options.mode == Mode::Check && !options.film) return Usage{Problem::CheckNeedsFile, {}};
    if (options.mode == Mode::Fit && !options.film) return Usage{Problem::FitNeedsFile, {}};

    if (auto usage = checkCombination(options.mode, function, values, options.si, options.ffmpeg,
                                      !options.audio.empty()))
        return *usage;
    // A conversion the window cannot make either (a number beyond the range
    // of numbers): its message, and which value it was.
    const auto convert = [](std::string_view option, std::string_view text, auto&& conversion)
        -> std::optional<BadValue> {
        try {
            (void)conversion(text);
        } catch (const engine::Exception& e) {
            return BadValue{std::string(option), std::string(text), e.message()};
        }
        return std::nullopt;
    };
    if (auto it = values.find("--size"); it != values.end())
        if (auto bad = convert("--size", it->second, engine::calc::capacityText)) return *bad;
    for (const std::string& text : options.audio)
        if (auto bad = convert("--audio", text, engine::calc::audioChoice)) return *bad;
    if (auto it = values.find("--length"); it != values.end())
        if (auto bad = convert("--length", it->second, engine::calc::lengthText)) return *bad;
    if (auto usage = readValues(function, values, options)) return *usage;
    return options;
}

}  // namespace velorata_calc
