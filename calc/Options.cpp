// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Options.h"

#include <map>
#include <optional>

namespace velorata_calc {

namespace {

using engine::calc::Function;

constexpr std::string_view kValueOptions[] = {"--length", "--disc", "--size", "--audio", "--rate"};

bool takesValue(std::string_view option) {
    for (std::string_view known : kValueOptions)
        if (option == known) return true;
    return false;
}

// The value options in the order given, the last of each one counting.
using Values = std::map<std::string_view, std::string_view>;

// Options of one function only, and what goes with what.
std::optional<Usage> checkCombination(Function function, const Values& values, bool si) {
    if (function == Function::FileSize) {
        for (std::string_view option : {"--disc", "--size"})
            if (values.contains(option)) return Usage{Problem::NotForFileSize, std::string(option)};
        if (si) return Usage{Problem::NotForFileSize, "--si"};
        if (!values.contains("--rate")) return Usage{Problem::RateMissing, {}};
    } else {
        if (values.contains("--rate")) return Usage{Problem::NotForBitRate, "--rate"};
        if (values.contains("--disc") && values.contains("--size")) return Usage{Problem::DiscAndSize, {}};
    }
    return std::nullopt;
}

// The values onto the window's inputs.
std::variant<engine::calc::Request, Usage> requestOf(Function function, const Values& values) {
    namespace calc = engine::calc;
    calc::Request request;
    request.function = function;
    if (auto it = values.find("--length"); it != values.end()) {
        request.length = calc::lengthText(it->second);
        if (!request.length) return Usage{Problem::BadLength, std::string(it->second)};
    }
    if (auto it = values.find("--disc"); it != values.end()) {
        const std::optional<int> disc = calc::discIndex(it->second);
        if (!disc) return Usage{Problem::BadDisc, std::string(it->second)};
        request.disc = *disc;
    }
    if (auto it = values.find("--size"); it != values.end()) {
        const std::optional<std::string> capacity = calc::capacityText(it->second);
        if (!capacity) return Usage{Problem::BadSize, std::string(it->second)};
        request.disc = -1;
        request.capacity = *capacity;
    }
    if (auto it = values.find("--audio"); it != values.end()) {
        const std::optional<calc::Audio> audio = calc::audioChoice(it->second);
        if (!audio) return Usage{Problem::BadAudio, std::string(it->second)};
        request.audio = *audio;
    }
    if (auto it = values.find("--rate"); it != values.end()) request.rate = it->second;
    return request;
}

}  // namespace

std::variant<Options, Usage> parseArguments(const std::vector<std::string_view>& args) {
    Options options;
    Function function = Function::BitRate;
    Values values;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (i == 0 && (arg == "bitrate" || arg == "size")) {
            function = arg == "size" ? Function::FileSize : Function::BitRate;
            continue;
        }
        if (arg == "--help" || arg == "--version") {
            (arg == "--help" ? options.help : options.version) = true;
            return options;
        }
        if (arg == "--si") {
            options.si = true;
            continue;
        }
        if (arg == "--json") {
            options.json = true;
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
        values[option] = *value;
    }

    if (auto usage = checkCombination(function, values, options.si)) return *usage;
    auto request = requestOf(function, values);
    if (auto* usage = std::get_if<Usage>(&request)) return *usage;
    options.request = std::get<engine::calc::Request>(std::move(request));
    return options;
}

}  // namespace velorata_calc
