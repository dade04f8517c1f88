// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "velorata/json.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Length of the UTF-8 sequence starting at text[i], or 0 if it is not one.
std::size_t utf8Sequence(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    // A lead byte outside these ranges leaves length at 0: 0x80 to 0xBF only continue a sequence,
    // 0xC0 and 0xC1 could only start overlong forms, and 0xF5 upwards would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    // Must come before the loop, because byte() checks no bounds. A text cut off after E2 82 needs
    // three bytes, has two, and gives 0.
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

}  // namespace

// Appends to out without clearing it, so callers can build a document piece by piece.
void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        // Unsigned, since a negative char would pass the c < 0x20 test and be escaped as a control
        // character.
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
                // Skips just one byte, so a valid character right after a bad byte is kept. A
                // cut-off E2 82 becomes two replacement characters.
                out += "\\ufffd";
                ++i;
            } else {
                out.append(text, i, length);
                i += length;
            }
            // This branch has already moved i, so the shared ++i below must be skipped.
            continue;
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    out += '"';
}

std::string jsonString(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    appendJsonString(out, text);
    return out;
}

// A body_ longer than one character already holds a member and needs a separator first. Names are
// not checked for duplicates.
void JsonObject::key(std::string_view name) {
    if (body_.size() > 1) body_ += ", ";
    appendJsonString(body_, name);
    body_ += ": ";
}

JsonObject& JsonObject::text(std::string_view name, std::string_view value) {
    key(name);
    appendJsonString(body_, value);
    return *this;
}

JsonObject& JsonObject::number(std::string_view name, double value, int decimals) {
    key(name);
    body_ += jsonNumber(value, decimals);
    return *this;
}

JsonObject& JsonObject::integer(std::string_view name, long long value) {
    key(name);
    body_ += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::boolean(std::string_view name, bool value) {
    key(name);
    body_ += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::null(std::string_view name) {
    key(name);
    body_ += "null";
    return *this;
}

// The value goes in unquoted and unescaped, so it must already be complete JSON, such as the
// result of jsonArray.
JsonObject& JsonObject::json(std::string_view name, std::string_view value) {
    key(name);
    body_ += value;
    return *this;
}

// Elements are joined as they stand, so strings must have gone through jsonString first. An empty
// vector gives "[]".
std::string jsonArray(const std::vector<std::string>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + values[i];
    return out + "]";
}

std::string jsonNumber(double value, int decimals) {
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(value)) return "null";
    // The largest double has 309 digits before the point, which leaves room for a sign and over 80
    // decimals; snprintf cuts off anything longer.
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // "%f" writes no grouping, only the locale's decimal point, which a
    // window that called setlocale may have made a comma.
    std::string out(text);
    for (char& c : out)
        if (c == ',') c = '.';
    return out;
}

}  // namespace engine
