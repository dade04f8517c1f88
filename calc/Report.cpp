// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Report.h"

#include <cstdio>

namespace velorata_calc {

namespace {

using engine::calc::Function;
using engine::calc::Outcome;

constexpr const char* kMinutes = "minutes";
constexpr const char* kKilobits = "kilobits of 1024 bits";
constexpr const char* kKilobitsPerSecond = "kilobits of 1024 bits per second";
constexpr const char* kSiKilobitsPerSecond = "kilobits of 1000 bits per second";
constexpr const char* kKilobytesPerSecond = "kilobytes of 1024 bytes per second";
constexpr const char* kMegabytes = "megabytes of 1048576 bytes";

// Length of the UTF-8 sequence starting at text[i], or 0 if it is not one.
std::size_t utf8Sequence(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    if (length == 0 || i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Overlong forms, surrogates and code points above U+10FFFF.
    const unsigned char second = byte(i + 1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

// A JSON string; a byte that is not part of valid UTF-8 becomes U+FFFD.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else if (c >= 0x80) {
            const std::size_t length = utf8Sequence(text, i);
            if (length == 0) {
                out += "\\ufffd";
                ++i;
            } else {
                out.append(text, i, length);
                i += length;
            }
            continue;
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return out + "\"";
}

// A register text's number as JSON, or null for a text that is not a number.
std::string numberOf(const std::string& text) {
    try {
        return engine::calc::exactText(engine::numberOfText(text));
    } catch (const engine::Exception&) {
        return "null";
    }
}

// A floored text is already a JSON number; "Errore" and no result are null.
std::string resultNumber(const std::optional<std::string>& text) {
    if (!text || text->empty() || text->find_first_not_of("-0123456789") != std::string::npos) return "null";
    return *text;
}

std::string input(const std::string& text, const char* unit) {
    return "{\"text\": " + quoted(text) + ", \"value\": " + numberOf(text) + ", \"unit\": " + quoted(unit) + "}";
}

std::string result(const std::optional<std::string>& text, const char* unit) {
    return "{\"value\": " + resultNumber(text) + ", \"unit\": " + quoted(unit) + "}";
}

}  // namespace

std::string plainReport(const Options& options, const Outcome& outcome) {
    if (outcome.error) return {};
    if (options.si && outcome.siBitRate) return *outcome.siBitRate + "\n";
    return outcome.shown + "\n";
}

std::string jsonReport(const Options& options, const Outcome& outcome) {
    const bool bitRate = options.request.function == Function::BitRate;
    const std::optional<std::string> shown =
        outcome.error ? std::nullopt : std::optional<std::string>(outcome.shown);
    std::string json = "{\n";
    json += "  \"function\": " + quoted(bitRate ? "bitrate" : "size") + ",\n";
    json += "  \"length\": " + input(outcome.length, kMinutes) + ",\n";
    if (bitRate) {
        json += "  \"capacity\": " + input(outcome.capacity, kKilobits) + ",\n";
        json += "  \"audio\": " + input(outcome.audioRate, kKilobitsPerSecond) + ",\n";
        json += "  \"bitrate\": " + result(shown, kKilobitsPerSecond) + ",\n";
        json += "  \"bitrate_si\": " + result(outcome.siBitRate, kSiKilobitsPerSecond) + ",\n";
    } else {
        json += "  \"rate\": " + input(outcome.rate, kKilobitsPerSecond) + ",\n";
        json += "  \"audio\": " + input(outcome.audioRate, kKilobytesPerSecond) + ",\n";
        json += "  \"size\": " + result(shown, kMegabytes) + ",\n";
    }
    json += "  \"shown\": " + quoted(outcome.shown) + ",\n";
    json += "  \"error\": " + (outcome.error ? quoted(*outcome.error + ".") : std::string("null")) + "\n";
    return json + "}\n";
}

}  // namespace velorata_calc
