// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "velorata/times.h"

#include "decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace engine::times {

namespace {

// Refusing empty text is what makes decimal() reject "5." and ".5".
bool digitsOnly(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Digits, optionally a full stop and digits.
std::optional<double> decimal(std::string_view text) {
    // Splits at the first full stop only; in "1.2.3" the second one lands in the fraction and
    // fails digitsOnly.
    const std::size_t point = text.find('.');
    const bool wellFormed = point == std::string_view::npos
                                ? digitsOnly(text)
                                : digitsOnly(text.substr(0, point)) && digitsOnly(text.substr(point + 1));
    if (!wellFormed) return std::nullopt;
    bool outOfRange = false;
    // The name before :: is looked up among namespaces and types, so this function does not hide
    // the decimal namespace.
    const std::optional<double> value = decimal::readWhole(text, outOfRange);
    if (outOfRange || !value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

}  // namespace

// Without a colon the text is plain seconds with no upper limit of 60, so "90.5" gives 90.5.
std::optional<double> secondsOfTime(std::string_view text) {
    const std::size_t lastColon = text.rfind(':');
    if (lastColon == std::string_view::npos) return decimal(text);
    const std::string_view secs = text.substr(lastColon + 1);
    const std::string_view before = text.substr(0, lastColon);
    // With three colons, the extra one stays in mins and digitsOnly refuses it.
    const std::size_t firstColon = before.find(':');
    const bool withHours = firstColon != std::string_view::npos;
    const std::string_view hours = withHours ? before.substr(0, firstColon) : std::string_view("0");
    const std::string_view mins = withHours ? before.substr(firstColon + 1) : before;
    // After hours the minutes need two digits: "5:00" passes, "1:5:00" does not.
    const bool minutesWritten = withHours ? mins.size() == 2 : mins.size() == 1 || mins.size() == 2;
    // With no full stop find gives npos, and min turns that into the whole length.
    const std::size_t secondDigits = std::min(secs.find('.'), secs.size());
    if (!digitsOnly(hours) || !digitsOnly(mins) || !minutesWritten || secondDigits != 2) return std::nullopt;
    const std::optional<double> h = decimal(hours), m = decimal(mins), s = decimal(secs);
    if (!h || !m || !s || *m >= 60 || *s >= 60) return std::nullopt;
    // "1:02:03.5" gives 3600 + 120 + 3.5 = 3723.5. Hours have no limit, so a huge count can still
    // overflow here.
    const double total = *h * 3600 + *m * 60 + *s;
    if (!std::isfinite(total)) return std::nullopt;
    return total;
}

}  // namespace engine::times
