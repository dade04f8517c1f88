// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Times in a film as people write them ("12.5", "1:02:03.250"), in seconds.
#pragma once

#include <optional>
#include <string_view>

namespace engine::times {

// The seconds of a time of 0 or more: seconds ("12.5"), or [H:]MM:SS[.mmm]
// ("2:30", "1:02:03.250"), minutes and seconds below 60, two digits of
// seconds, two of minutes after hours and one or two without them. A full
// stop before decimals, whatever the locale. Nothing for any other text.
std::optional<double> secondsOfTime(std::string_view text);

}  // namespace engine::times
