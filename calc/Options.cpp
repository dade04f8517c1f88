// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Options.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace velorata_calc {

namespace {

using engine::calc::Function;
namespace fit = engine::fit;

// Every option, in the order of the help (Options.h says what each column
// holds). The help's list of options is made from the names, value names and
// lines below, in 18 columns.
constexpr OptionRow kOptions[] = {
    {"--length", Takes::Value, nullptr, false, kNotForCheck | kNotForFit, "L", "L",
     "the film's length: minutes (90, 92.5) or H:MM:SS (1:32:30);\n"
         "90 if not given, or the film's",
     "la durata del film: minuti (90, 92.5) oppure H:MM:SS\n"
         "(1:32:30); 90 se non indicata, oppure quella del film"},
    {"--disc", Takes::Value, nullptr, false, kNotForFileSize, "D", "D",
     "a disc set of the window: 650, 700, 1300 or 1400 MB; or\n"
         "dvd, dvd-dl, bd, bd-dl (4707319808, 8543666176, 25025314816,\n"
         "50050629632 bytes); 650 if not given",
     "un set di dischi della finestra: 650, 700, 1300 o 1400 MB;\n"
         "oppure dvd, dvd-dl, bd, bd-dl (4707319808, 8543666176,\n"
         "25025314816, 50050629632 byte); 650 se non indicato"},
    {"--size", Takes::Value, nullptr, false, kNotForFileSize, "SIZE", "SIZE",
     "any other target: 4.7GB or 700MB (10^9 or 10^6 bytes),\n"
         "2GiB or 700MiB (2^30 or 2^20 bytes), or a number alone in\n"
         "the window's MB, which are MiB",
     "qualsiasi altra destinazione: 4.7GB o 700MB (10^9 o 10^6\n"
         "byte), 2GiB o 700MiB (2^30 o 2^20 byte), oppure un numero\n"
         "solo in MB della finestra, che sono MiB"},
    {"--audio", Takes::Value, nullptr, false, kNotForCheck, "KBITS", "KBITS",
     "the audio rate in kbit/s, 0 for no audio; once for each\n"
         "track; 320 if not given, or the film's tracks as they are",
     "la velocità audio in kbit/s, 0 senza audio; una volta per\n"
         "traccia; 320 se non indicata, oppure le tracce del film\n"
         "così come sono"},
    {"--rate", Takes::Value, nullptr, false, kNotForBitRate | kNotForFit, "KBITS", "KBITS",
     "the video data rate in kbit/s (size); the rate the file was\n"
         "encoded at, in kilobits of 1000 bits (check)",
     "la velocità video in kbit/s (size); la velocità con cui il\n"
         "file è stato codificato, in kilobit da 1000 bit (check)"},
    {"--film", Takes::Value, nullptr, false, kNotForFileSize | kNotForCheck | kNotForFit, "FILE", "FILE",
     "read the length, audio tracks, frame size and rate of FILE;\n"
         "what the command line gives wins",
     "legge durata, tracce audio, dimensione e frequenza dei\n"
         "fotogrammi di FILE; vale ciò che indica la riga di comando"},
    {"--container", Takes::Value, nullptr, false, kNotForFileSize | kNotForCheck | kNotForFit, "C", "C",
     "mp4, mkv, webm or avi: its overhead comes off the target",
     "mp4, mkv, webm o avi: il suo sovraccarico si toglie dalla\n"
         "destinazione"},
    {"--output", Takes::Value, nullptr, false, kNotForFileSize | kNotForCheck, "NAME", "NOME",
     "the file to write; its extension names the container",
     "il file da scrivere; la sua estensione indica il contenitore"},
    {"--margin", Takes::Value, nullptr, false, kNotForFileSize, "PCT", "PCT",
     "per cent of the target kept free for the encoder's miss;\n"
         "2 for mp4 and mkv, 3 for webm and avi, 0 without a container",
     "percentuale della destinazione lasciata libera per lo\n"
         "scarto dell'encoder; 2 per mp4 e mkv, 3 per webm e avi, 0\n"
         "senza contenitore"},
    {"--frame", Takes::Value, nullptr, false, kNotForFileSize | kNotForCheck, "WxH", "LxA",
     "the frame size, for bits per pixel (1280x720)",
     "la dimensione del fotogramma, per i bit per pixel (1280x720)"},
    {"--fps", Takes::Value, nullptr, false, kNotForFileSize | kNotForCheck, "R", "R",
     "the frame rate (25, 29.97, 30000/1001)",
     "la frequenza dei fotogrammi (25, 29.97, 30000/1001)"},
    {"--ffmpeg", Takes::Nothing, &Options::ffmpeg, false, 0, "", "",
     "print the two-pass FFmpeg commands, quoted for sh",
     "stampa i comandi FFmpeg a due passi, quotati per sh"},
    {"--codec", Takes::Value, nullptr, false, kNotForFileSize | kNotForCheck, "C", "C",
     "x264, x265, vp9, av1 or mpeg4 (with --ffmpeg); by default\n"
         "x264, or vp9 in webm and mpeg4 in avi",
     "x264, x265, vp9, av1 o mpeg4 (con --ffmpeg); per difetto\n"
         "x264, oppure vp9 in webm e mpeg4 in avi"},
    {"--fill", Takes::Value, nullptr, true, 0, "PCT", "PCT",
     "(fit) pass 2 runs again under this fill of the limit; 97",
     "(fit) il passo 2 si ripete sotto questo riempimento del\n"
         "limite; 97"},
    {"--force", Takes::Nothing, &Options::force, true, 0, "", "",
     "(fit) replace an existing OUT",
     "(fit) sostituisce un OUT esistente"},
    {"--si", Takes::Nothing, &Options::si, false, 0, "", "",
     "the bit rate in kilobits of 1000 bits, as encoders take it,\n"
         "rounded down so that the file still fits",
     "il bit rate in kilobit da 1000 bit, come lo vogliono gli\n"
         "encoder, arrotondato per difetto perché il file ci stia"},
    {"--json", Takes::Nothing, &Options::json, false, 0, "", "",
     "every input and result with its unit, and what was read",
     "ogni dato e risultato con la sua unità, e ciò che è stato letto"},
    {"--help", Takes::NothingMore, &Options::help, false, 0, "", "",
     "this text",
     "questo testo"},
    {"--version", Takes::NothingMore, &Options::version, false, 0, "", "",
     "the version",
     "la versione"},
};

const OptionRow* optionNamed(std::string_view name) {
    for (const OptionRow& row : kOptions)
        if (row.name == name) return &row;
    return nullptr;
}

// The options with a value that were given, by name: a std::map keeps them
// sorted by name, not in the order given. The last value of each one counts
// (Options::audio keeps every --audio, in order).
using Values = std::map<std::string_view, std::string_view>;

// The first option with a value given where it does not belong, in the
// table's order.
std::optional<std::string_view> misplaced(const Values& values, unsigned notFor) {
    for (const OptionRow& row : kOptions)
        if ((row.notFor & notFor) != 0 && values.contains(row.name)) return row.name;
    return std::nullopt;
}

// The values the window converts, converted once: a number beyond the range
// of numbers is a BadValue, any other text that is no such value is nothing
// here and a usage error later.
struct Converted {
    std::optional<std::string> capacity;             // --size
    std::vector<std::optional<engine::calc::Audio>> audio;  // every --audio
    std::optional<std::string> length;               // --length
};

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

// Options of one function only, and what goes with what. When several are
// wrong, the one named is: for 'check' --fill first, then the options with a
// value in the table's order, then --si before --ffmpeg ('size': --ffmpeg
// before --si); the other fit-only option, --fill, last.
std::optional<Usage> checkCombination(Mode mode, Function function, const Values& values, bool si, bool ffmpeg) {
    const auto fitOnlyGiven = [&]() -> std::optional<std::string_view> {
        for (const OptionRow& row : kOptions)
            if (row.fitOnly && row.takes == Takes::Value && values.contains(row.name)) return row.name;
        return std::nullopt;
    };
    if (mode == Mode::Fit) {
        if (auto option = misplaced(values, kNotForFit)) return Usage{Problem::NotForFit, std::string(*option)};
        if (si) return Usage{Problem::NotForFit, "--si"};
        if (ffmpeg) return Usage{Problem::NotForFit, "--ffmpeg"};
        if (!values.contains("--disc") && !values.contains("--size")) return Usage{Problem::FitNeedsTarget, {}};
        if (!values.contains("--output")) return Usage{Problem::FitNeedsOutput, {}};
    } else if (mode == Mode::Check) {
        if (auto option = fitOnlyGiven()) return Usage{Problem::NotForCheck, std::string(*option)};
        if (auto option = misplaced(values, kNotForCheck)) return Usage{Problem::NotForCheck, std::string(*option)};
        if (si) return Usage{Problem::NotForCheck, "--si"};
        if (ffmpeg) return Usage{Problem::NotForCheck, "--ffmpeg"};
        if (!values.contains("--disc") && !values.contains("--size")) return Usage{Problem::CheckNeedsTarget, {}};
    } else if (function == Function::FileSize) {
        if (auto option = misplaced(values, kNotForFileSize))
            return Usage{Problem::NotForFileSize, std::string(*option)};
        if (ffmpeg) return Usage{Problem::NotForFileSize, "--ffmpeg"};
        if (si) return Usage{Problem::NotForFileSize, "--si"};
        if (!values.contains("--rate")) return Usage{Problem::RateMissing, {}};
    } else {
        if (auto option = misplaced(values, kNotForBitRate)) return Usage{Problem::NotForBitRate, std::string(*option)};
    }
    if (mode != Mode::Fit)
        if (auto option = fitOnlyGiven()) return Usage{Problem::NotForCheck, std::string(*option)};
    if (values.contains("--disc") && values.contains("--size")) return Usage{Problem::DiscAndSize, {}};
    return std::nullopt;
}

// The target onto the window's capacity, and its bytes.
std::optional<Usage> readTarget(const Values& values, const Converted& converted, Options& options) {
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
        if (!converted.capacity) return Usage{Problem::BadSize, std::string(it->second)};
        request.disc = -1;
        request.capacity = *converted.capacity;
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
std::optional<Usage> readValues(Function function, const Values& values, const Converted& converted,
                                Options& options) {
    namespace calc = engine::calc;
    calc::Request& request = options.request;
    request.function = function;
    if (auto it = values.find("--length"); it != values.end()) {
        request.length = converted.length;
        if (!request.length) return Usage{Problem::BadLength, std::string(it->second)};
    }
    if (function == Function::BitRate)
        if (auto usage = readTarget(values, converted, options)) return usage;
    if (!options.audio.empty()) {
        // Every track takes its share: the window computes with their sum.
        double sum = 0;
        for (std::size_t i = 0; i < options.audio.size(); ++i) {
            if (!converted.audio[i]) return Usage{Problem::BadAudio, options.audio[i]};
            sum += engine::numberOfText(converted.audio[i]->kbits);
        }
        request.audio = options.audio.size() == 1 ? *converted.audio.front()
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

std::span<const OptionRow> optionTable() { return kOptions; }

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
        // An option that takes nothing, as it is written; --force after 'fit' only.
        if (const OptionRow* row = optionNamed(arg);
            row && row->takes != Takes::Value && (!row->fitOnly || options.mode == Mode::Fit)) {
            options.*(row->sets) = true;
            if (row->takes == Takes::NothingMore) return options;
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
        const OptionRow* row = optionNamed(option);
        if (!row || row->takes != Takes::Value) return Usage{Problem::UnknownOption, std::string(arg)};
        if (!value) {
            if (i + 1 == args.size()) return Usage{Problem::MissingValue, std::string(option)};
            value = args[++i];
        }
        if (option == "--audio") options.audio.emplace_back(*value);
        values[option] = *value;
    }
    if (options.mode == Mode::Check && !options.film) return Usage{Problem::CheckNeedsFile, {}};
    if (options.mode == Mode::Fit && !options.film) return Usage{Problem::FitNeedsFile, {}};

    if (auto usage = checkCombination(options.mode, function, values, options.si, options.ffmpeg)) return *usage;
    // The conversions the window makes, made once. One it cannot make either
    // (a number beyond the range of numbers) is its message, and which value
    // it was: --size first, then each --audio, then --length.
    const auto convert = [](std::string_view option, std::string_view text, auto&& conversion,
                            auto& into) -> std::optional<BadValue> {
        try {
            into = conversion(text);
        } catch (const engine::Exception& e) {
            return BadValue{std::string(option), std::string(text), e.message()};
        }
        return std::nullopt;
    };
    Converted converted;
    if (auto it = values.find("--size"); it != values.end())
        if (auto bad = convert("--size", it->second, engine::calc::capacityText, converted.capacity)) return *bad;
    converted.audio.resize(options.audio.size());
    for (std::size_t i = 0; i < options.audio.size(); ++i)
        if (auto bad = convert("--audio", options.audio[i], engine::calc::audioChoice, converted.audio[i])) return *bad;
    if (auto it = values.find("--length"); it != values.end())
        if (auto bad = convert("--length", it->second, engine::calc::lengthText, converted.length)) return *bad;
    if (auto usage = readValues(function, values, converted, options)) return *usage;
    return options;
}

}  // namespace velorata_calc
