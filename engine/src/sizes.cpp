// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "velorata/sizes.h"

#include "decimal.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

namespace engine::sizes {

namespace {

struct Unit {
    std::string_view name;  // lower case: units are matched in any case
    double bytes;
};
constexpr Unit kUnits[] = {
    {"", 1048576.0},  // a number alone: the window's MB
    {"b", 1.0},
    {"kb", 1e3},       {"mb", 1e6},       {"gb", 1e9},
    {"kib", 1024.0},   {"mib", 1048576.0}, {"gib", 1073741824.0},
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameInAnyCase(std::string_view text, std::string_view lowerName) {
    if (text.size() != lowerName.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (lower(text[i]) != lowerName[i]) return false;
    return true;
}

std::size_t digitsFrom(std::string_view text, std::size_t at) {
    while (at < text.size() && isDigit(text[at])) ++at;
    return at;
}

// Where the number at the start of text ends: digits, a full stop and digits,
// an exponent. 0 when text does not start with one.
std::size_t numberLength(std::string_view text) {
    std::size_t end = digitsFrom(text, 0);
    if (end == 0) return 0;
    if (end < text.size() && text[end] == '.') {
        const std::size_t fraction = digitsFrom(text, end + 1);
        if (fraction == end + 1) return 0;  // "5.GB"
        end = fraction;
    }
    if (end < text.size() && lower(text[end]) == 'e') {
        std::size_t at = end + 1;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        const std::size_t exponent = digitsFrom(text, at);
        if (exponent > at) end = exponent;  // else the 'e' starts a unit, and no unit starts so
    }
    return end;
}

// The number's value; nothing when it is beyond the range of doubles (one
// too small for them is 0).
std::optional<double> valueOf(std::string_view number) {
    bool outOfRange = false;
    const std::optional<double> value = decimal::readWhole(number, outOfRange);
    if (outOfRange) {
        const bool tiny = number.find("e-") != std::string_view::npos || number.find("E-") != std::string_view::npos;
        if (tiny) return 0.0;
        return std::nullopt;
    }
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

}  // namespace

std::variant<double, SizeProblem> bytesOfSize(std::string_view text) {
    const std::size_t length = numberLength(text);
    if (length == 0) return SizeProblem::NotASize;
    std::string_view unit = text.substr(length);
    const std::size_t blanks = unit.find_first_not_of(" \t");
    if (blanks == std::string_view::npos && !unit.empty()) return SizeProblem::NotASize;  // "5 " with no unit
    if (blanks != std::string_view::npos) unit.remove_prefix(blanks);

    if (unit.size() == 1 && (sameInAnyCase(unit, "k") || sameInAnyCase(unit, "m") || sameInAnyCase(unit, "g")))
        return SizeProblem::Ambiguous;
    for (const Unit& known : kUnits) {
        if (!sameInAnyCase(unit, known.name)) continue;
        const std::optional<double> amount = valueOf(text.substr(0, length));
        if (!amount) return SizeProblem::TooLarge;
        const double bytes = *amount * known.bytes;
        if (!std::isfinite(bytes) || bytes > kMaxBytes) return SizeProblem::TooLarge;
        return bytes;
    }
    return SizeProblem::NotASize;
}

}  // namespace engine::sizes
