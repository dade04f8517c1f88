// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Sizes as people write them ("4.7GB", "700 MiB", "5mb"), in bytes.
#pragma once

#include <string_view>
#include <variant>

namespace engine::sizes {

// Why a text is no size.
enum class SizeProblem {
    NotASize,   // no number, a sign, an unknown unit, blanks elsewhere than before the unit
    Ambiguous,  // a bare K, M or G: decimal or binary units?
    TooLarge,   // beyond kMaxBytes, or a number beyond the range of doubles
};

// The largest size taken: 2^53 bytes, below which every whole number of bytes
// is a double of its own, so that a limit compared with a file's bytes is
// exact.
inline constexpr double kMaxBytes = 9007199254740992.0;

// The bytes of a size: a number of 0 or more (digits, optionally a full stop
// and digits, optionally an exponent: 1e3), then blanks if wanted, then a
// unit in any case: B; KB, MB, GB (10^3, 10^6, 10^9 bytes); KiB, MiB, GiB
// (2^10, 2^20, 2^30 bytes). A number alone is in the window's MB, which are
// MiB. The full stop is the separator whatever the locale.
std::variant<double, SizeProblem> bytesOfSize(std::string_view text);

}  // namespace engine::sizes
