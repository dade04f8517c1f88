// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "decimal.h"

#include <cerrno>

#include "velorata/engine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <vector>

namespace engine::decimal {

namespace {

// The "C" locale for this thread while in scope: printf writes '.' and
// strtod reads '.', whatever setlocale the window made.
class CLocale {
public:
    CLocale() : previous_(uselocale(locale())) {}
    ~CLocale() { uselocale(previous_); }
    CLocale(const CLocale&) = delete;
    CLocale& operator=(const CLocale&) = delete;

private:
    static locale_t locale() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return c;  // (locale_t)0 if that failed: uselocale then changes nothing
    }
    locale_t previous_;
};

// The largest double has 309 digits before the point; %.0f writes them all.
constexpr int kMaxWholeDigits = 320;
// 17 significant digits always read back as the same double.
constexpr int kMaxSignificant = 17;

bool readsBack(const std::string& digits, int exponent, double magnitude) {
    std::string text = digits.substr(0, 1);
    if (digits.size() > 1) text += '.' + digits.substr(1);
    text += 'e' + std::to_string(exponent);
    return std::strtod(text.c_str(), nullptr) == magnitude;
}

// digits + or - one unit in the last place, carrying; the exponent follows a
// carry out of the first digit or a borrow into it.
bool stepLastDigit(std::string& digits, int& exponent, int step) {
    if (step > 0) {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[i - 1];
        }
        return true;
    }
    if (digits.size() == 1 && digits[0] == '1') return false;  // would leave no leading digit
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '0') digits[--i] = '9';
    --digits[i - 1];
    if (digits[0] == '0') {
        digits.erase(digits.begin());
        digits.push_back('9');
        --exponent;
    }
    return true;
}

}  // namespace

double parse(const std::string& plain) {
    double value = 0.0;
    {
        const CLocale c;
        value = std::strtod(plain.c_str(), nullptr);
    }
    if (std::isinf(value)) throw EVariantError();
    if (value == 0.0 && plain.find_first_of("123456789") != std::string::npos) throw EVariantError();
    return value;
}

std::optional<double> readWhole(std::string_view text, bool& outOfRange) {
    const std::string copy(text);
    char* end = nullptr;
    double value = 0.0;
    {
        const CLocale c;
        errno = 0;
        value = std::strtod(copy.c_str(), &end);
        outOfRange = errno == ERANGE;
    }
    if (copy.empty() || end != copy.c_str() + copy.size()) return std::nullopt;
    return value;
}

std::string whole(double value) {
    char buffer[kMaxWholeDigits + 8];
    const CLocale c;
    const int n = std::snprintf(buffer, sizeof buffer, "%.0f", value);
    if (n <= 0 || n >= static_cast<int>(sizeof buffer)) throw EVariantError();
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::string roundedDigits(double value, int significant, int& exponent) {
    char buffer[64];
    int n = 0;
    {
        const CLocale c;
        n = std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1, std::fabs(value));
    }
    if (n <= 0 || n >= static_cast<int>(sizeof buffer)) throw EVariantError();
    std::string digits;
    int i = 0;
    for (; i < n && buffer[i] != 'e'; ++i)
        if (buffer[i] >= '0' && buffer[i] <= '9') digits += buffer[i];
    exponent = static_cast<int>(std::strtol(buffer + i + 1, nullptr, 10));
    return digits;
}

std::string shortestFixed(double value) {
    if (value == 0.0) return "0";
    const double magnitude = std::fabs(value);
    std::string digits;
    int exponent = 0;
    {
        const CLocale c;
        for (int significant = 1; significant <= kMaxSignificant; ++significant) {
            digits = roundedDigits(magnitude, significant, exponent);
            if (readsBack(digits, exponent, magnitude)) break;
            // Next to a power of two the doubles below lie closer than those
            // above: the nearest text of this length can miss while the one
            // a unit away, on the far side, still reads back.
            bool found = false;
            for (int step : {1, -1}) {
                std::string other = digits;
                int otherExponent = exponent;
                if (stepLastDigit(other, otherExponent, step) && readsBack(other, otherExponent, magnitude)) {
                    digits = other;
                    exponent = otherExponent;
                    found = true;
                    break;
                }
            }
            if (found) break;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    const bool negative = value < 0.0;
    const int pointAt = exponent + 1;  // digits before the point
    if (pointAt >= static_cast<int>(digits.size())) return whole(value);

    std::string out = negative ? "-" : "";
    if (pointAt <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-pointAt), '0');
        out += digits;
    } else {
        out.append(digits, 0, static_cast<std::size_t>(pointAt));
        out += '.';
        out.append(digits, static_cast<std::size_t>(pointAt));
    }
    return out;
}

}  // namespace engine::decimal
