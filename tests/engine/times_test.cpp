// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Times in a film as people write them, read into seconds.

#include "velorata/times.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using engine::times::secondsOfTime;

struct TimeCase {
    std::string name;
    std::string text;
    // Empty when the text must be refused; otherwise the exact number of seconds.
    std::optional<double> seconds;
};

// The text, where a failure names its case.
void PrintTo(const TimeCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// An empty fixture that ties the table below to the single test.
class SecondsOfTime : public ::testing::TestWithParam<TimeCase> {};

// Comparing the optionals covers both outcomes: two empty ones are equal, an empty one never
// equals a value, and two values must match exactly.
TEST_P(SecondsOfTime, ReadsTheTextIntoSeconds) { EXPECT_EQ(secondsOfTime(GetParam().text), GetParam().seconds); }

// 1:02:03.250 is 3600 + 120 + 3.25 = 3723.25, and the fractions used, .5 and .25, are exact in
// binary. The first field may be short, but later ones need two digits below 60: "1:60" is
// refused, not carried over to two minutes. Without hours the minutes stop at two digits, while
// hours may have three. Hours too large for a double give no time instead of infinity.
INSTANTIATE_TEST_SUITE_P(
    Forms, SecondsOfTime,
    ::testing::Values(
        TimeCase{"WholeSeconds", "90", 90.0}, TimeCase{"DecimalSeconds", "12.5", 12.5}, TimeCase{"Zero", "0", 0.0},
        TimeCase{"MinutesAndSeconds", "2:30", 150.0}, TimeCase{"TwoDigitMinutes", "02:30", 150.0},
        TimeCase{"WithMilliseconds", "0:05.250", 5.25},
        TimeCase{"HoursMinutesSeconds", "1:02:03.250", 3723.25}, TimeCase{"ManyHours", "100:00:00", 360000.0},
        TimeCase{"LastSecondOfAnHour", "0:59:59", 3599.0},
        // Not a time.
        TimeCase{"Empty", "", std::nullopt}, TimeCase{"Negative", "-5", std::nullopt},
        TimeCase{"Comma", "12,5", std::nullopt}, TimeCase{"Unit", "12s", std::nullopt},
        TimeCase{"SixtySeconds", "1:60", std::nullopt}, TimeCase{"SixtyMinutes", "1:60:00", std::nullopt},
        TimeCase{"OneDigitSeconds", "1:5", std::nullopt}, TimeCase{"OneDigitMinutesAfterHours", "1:2:03", std::nullopt},
        TimeCase{"ThreeDigitMinutes", "100:00", std::nullopt}, TimeCase{"FourFields", "1:00:00:00", std::nullopt},
        TimeCase{"EmptyHours", ":00:00", std::nullopt}, TimeCase{"PointWithoutDecimals", "0:05.", std::nullopt},
        TimeCase{"DecimalMinutes", "1.5:00", std::nullopt},
        TimeCase{"HoursBeyondTheDoubles", std::string(400, '9') + ":00:00", std::nullopt}),
    [](const auto& info) { return info.param.name; });

}  // namespace
