// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Decimal text <-> double, the same bytes on every C library the engine is
// built with (glibc for the window, musl for the page's WebAssembly).
//
// Only the C library's correctly rounded conversions are used (printf's %e
// and %f, strtod), always under the "C" locale, whatever locale the process
// has set: the engine's separator rule is decimalSeparator(), not the C
// library's. Everything else (shortest digits, fixed layout) is done here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::decimal {

// The value of "-?digits(.digits)?" (already checked, '.' as separator),
// correctly rounded. A text beyond the double range, or a non-zero text that
// would round to zero, raises EVariantError.
double parse(const std::string& plain);

// strtod in the "C" locale over the whole text: nothing unless every byte
// of it is read. `outOfRange` tells a value beyond the double range, or one
// that underflows.
std::optional<double> readWhole(std::string_view text, bool& outOfRange);

// A finite whole double, every digit of it ("-" for a negative value).
std::string whole(double value);

// |value| != 0 rounded once, correctly, to `significant` digits: the digits
// d1 d2 ... and the power of ten of d1 (value = d1.d2d3... x 10^exponent).
std::string roundedDigits(double value, int significant, int& exponent);

// The shortest text "-?digits(.digits)?" that reads back as value ('.' as
// separator); among texts of that length the nearest to value. A value whose
// shortest text is a whole number is written with every digit it holds.
std::string shortestFixed(double value);

}  // namespace engine::decimal
