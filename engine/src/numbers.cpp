// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Number rules: text <-> double conversions, the byte-wise text order and
// the engine arithmetic.
//
// Every conversion goes through decimal.h, which works under the "C" locale:
// the window layer calls setlocale, and a locale-aware strtod or printf would
// then read or write a separator other than the one decimalSeparator()
// decides.

#include "velorata/engine.h"

#include "decimal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <langinfo.h>
#include <mutex>
#include <string>
#include <unordered_map>

namespace engine {

// ---------------------------------------------------------------- separator

namespace {

std::optional<char> g_override;

// Languages whose usual decimal separator is the comma. Only consulted when
// the named locale is not installed on this machine.
constexpr std::string_view kCommaLanguages[] = {
    "af", "az", "be", "bg", "bs", "ca", "cs", "da", "de", "el", "eo", "es",
    "et", "eu", "fi", "fo", "fr", "fy", "gl", "hr", "hu", "hy", "id", "is",
    "it", "ka", "kk", "ky", "lb", "lt", "lv", "mk", "nb", "nl", "nn", "no",
    "pl", "pt", "ro", "ru", "sk", "sl", "sq", "sr", "sv", "tr", "uk", "vi",
};

char separatorByLanguage(std::string_view localeName) {
    // "it_IT.UTF-8@euro" -> "it"
    const auto end = localeName.find_first_of("_.@");
    std::string lang(localeName.substr(0, end));
    std::transform(lang.begin(), lang.end(), lang.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    for (std::string_view comma : kCommaLanguages) {
        if (lang == comma) return ',';
    }
    return '.';
}

// The radix of an installed locale, without touching the process locale.
// Nothing if the locale is not installed or its radix is neither '.' nor ','
// (a few locales use a multi-byte separator the engine cannot write).
std::optional<char> separatorOfInstalledLocale(const std::string& name) {
    locale_t loc = newlocale(LC_NUMERIC_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) return std::nullopt;
    const std::string radix = nl_langinfo_l(RADIXCHAR, loc);
    freelocale(loc);
    if (radix == ",") return ',';
    if (radix == ".") return '.';
    return std::nullopt;
}

std::string userLocaleName() {
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(var);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

}  // namespace

char decimalSeparatorForLocale(std::string_view localeName) {
    // "" would make newlocale consult the environment itself; the caller has
    // already resolved the environment, so an empty name is the C locale.
    if (localeName.empty() || localeName == "C" || localeName == "POSIX") return '.';

    static std::mutex mutex;
    static std::unordered_map<std::string, char> cache;
    const std::string name(localeName);
    std::lock_guard lock(mutex);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const char separator = separatorOfInstalledLocale(name).value_or(separatorByLanguage(name));
    cache.emplace(name, separator);
    return separator;
}

char decimalSeparator() {
    if (g_override) return *g_override;
    return decimalSeparatorForLocale(userLocaleName());
}

void setDecimalSeparatorOverride(std::optional<char> separator) { g_override = separator; }

// ---------------------------------------------------------------- text -> number

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double numberOfText(const std::string& text) {
    const char separator = decimalSeparator();

    // Accept exactly  -? digit+ (separator digit+)?  before handing anything
    // to strtod, which would otherwise take a prefix, an exponent, hexadecimal
    // digits or "inf".
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && text[i] == '-') ++i;
    const std::size_t intStart = i;
    while (i < n && isDigit(text[i])) ++i;
    if (i == intStart) throw EVariantError();
    std::size_t separatorAt = std::string::npos;
    if (i < n && text[i] == separator) {
        separatorAt = i++;
        const std::size_t fracStart = i;
        while (i < n && isDigit(text[i])) ++i;
        if (i == fracStart) throw EVariantError();
    }
    if (i != n) throw EVariantError();

    std::string plain = text;  // heap copy: texts may be arbitrarily long
    if (separatorAt != std::string::npos) plain[separatorAt] = '.';

    return decimal::parse(plain);
}

// ---------------------------------------------------------------- number -> text

std::string flooredText(double value) {
    if (!std::isfinite(value)) throw EVariantError();
    const double whole = std::floor(value);
    if (whole == 0.0) return "0";  // also -0.0, which printf writes as "-0"
    return decimal::whole(whole);
}

std::string unroundedText(double value) {
    if (!std::isfinite(value)) throw EVariantError();
    if (value == 0.0) return "0";

    // Round once, correctly, to 15 significant digits.
    constexpr int kSignificant = 15;
    int exponent = 0;
    std::string digits = decimal::roundedDigits(value, kSignificant, exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    // The value is d1.d2d3... x 10^exponent; lay it out without exponent.
    const long pointAt = static_cast<long>(exponent) + 1;  // digits before the separator
    std::string out;
    if (value < 0.0) out.push_back('-');
    if (pointAt <= 0) {
        out += '0';
        out += decimalSeparator();
        out.append(static_cast<std::size_t>(-pointAt), '0');
        out += digits;
    } else if (static_cast<std::size_t>(pointAt) >= digits.size()) {
        out += digits;
        out.append(static_cast<std::size_t>(pointAt) - digits.size(), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(pointAt));
        out += decimalSeparator();
        out.append(digits, static_cast<std::size_t>(pointAt));
    }
    return out;
}

// ---------------------------------------------------------------- text order

bool sortsBefore(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

bool sortsAtOrAfter(std::string_view a, std::string_view b) { return !sortsBefore(a, b); }

// ---------------------------------------------------------------- arithmetic

double Operand::value() const { return reg_ != nullptr ? numberOfText(reg_->text()) : value_; }

namespace {

// Only the two engine errors may leave a handler: an overflow is reported as
// a value that cannot be represented rather than carried on as an infinity.
double finite(double result) {
    if (!std::isfinite(result)) throw EVariantError();
    return result;
}

}  // namespace

// Each operation converts its left operand in a statement of its own before
// the right one, so a bad left text raises before the right text is read.

double mul(const Operand& a, const Operand& b) {
    const double x = a.value();
    const double y = b.value();
    return finite(x * y);
}

double div(const Operand& a, const Operand& b) {
    const double x = a.value();
    const double y = b.value();
    if (y == 0.0) throw EZeroDivide();  // true for -0.0 as well
    return finite(x / y);
}

double sub(const Operand& a, const Operand& b) {
    const double x = a.value();
    const double y = b.value();
    return finite(x - y);
}

double add(const Operand& a, const Operand& b) {
    const double x = a.value();
    const double y = b.value();
    return finite(x + y);
}

}  // namespace engine
