// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Sizes as people write them, read into bytes: every unit in any case, with
// or without a blank, the ambiguous K, M and G, and what no double of bytes
// holds exactly.

#include "velorata/sizes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>

namespace {

using engine::sizes::bytesOfSize;
using engine::sizes::SizeProblem;

struct SizeCase {
    std::string name;
    std::string text;
    std::variant<double, SizeProblem> expected;
};

// The text, where a failure names its case.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class BytesOfSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(BytesOfSize, ReadsTheTextAsPeopleMeanIt) {
    const auto got = bytesOfSize(GetParam().text);
    if (const auto* bytes = std::get_if<double>(&GetParam().expected)) {
        ASSERT_TRUE(std::holds_alternative<double>(got)) << "problem " << static_cast<int>(std::get<1>(got));
        EXPECT_EQ(std::get<double>(got), *bytes);
    } else {
        ASSERT_TRUE(std::holds_alternative<SizeProblem>(got)) << "bytes " << std::get<double>(got);
        EXPECT_EQ(std::get<SizeProblem>(got), std::get<SizeProblem>(GetParam().expected));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Units, BytesOfSize,
    ::testing::Values(
        // The forms the window's computation took before, to the byte.
        SizeCase{"DecimalGigabytes", "4.7GB", 4.7e9}, SizeCase{"DecimalMegabytes", "700MB", 7e8},
        SizeCase{"BinaryGigabytes", "2GiB", 2147483648.0}, SizeCase{"BinaryMegabytes", "700MiB", 734003200.0},
        SizeCase{"NumberAloneIsTheWindowsMB", "700", 734003200.0}, SizeCase{"Zero", "0", 0.0},
        SizeCase{"FractionOfWindowMB", "0.5", 524288.0},
        // Any case, a blank or two, kilo and plain bytes.
        SizeCase{"LowerCase", "5mb", 5e6}, SizeCase{"MixedCase", "5Mb", 5e6}, SizeCase{"LowerBinary", "2gib", 2147483648.0},
        SizeCase{"Blank", "5 MB", 5e6}, SizeCase{"Blanks", "5  MiB", 5242880.0}, SizeCase{"Tab", "5\tGB", 5e9},
        SizeCase{"SmallK", "8kB", 8000.0}, SizeCase{"CapitalK", "8KB", 8000.0}, SizeCase{"Kibibytes", "8KiB", 8192.0},
        SizeCase{"Bytes", "1500B", 1500.0}, SizeCase{"LowerBytes", "1500 b", 1500.0},
        SizeCase{"Exponent", "1e3MB", 1e9}, SizeCase{"NegativeExponentIsSmall", "5e-1MB", 5e5},
        // The largest size: 2^53 bytes, and the next double of bytes beyond it.
        SizeCase{"AtTheLimit", "8388608GiB", 9007199254740992.0},
        SizeCase{"BeyondTheLimit", "9007199254740994B", SizeProblem::TooLarge},
        SizeCase{"OverflowsInTheUnit", "99999999999999999999GB", SizeProblem::TooLarge},
        SizeCase{"ExponentTooLarge", "1e30", SizeProblem::TooLarge},
        SizeCase{"BeyondTheDoubles", std::string(400, '9') + "B", SizeProblem::TooLarge},
        // Decimal or binary: the reader must say.
        SizeCase{"BareM", "700M", SizeProblem::Ambiguous}, SizeCase{"BareLowerG", "4.7g", SizeProblem::Ambiguous},
        SizeCase{"BareKWithBlank", "8 K", SizeProblem::Ambiguous},
        // No size.
        SizeCase{"Empty", "", SizeProblem::NotASize}, SizeCase{"UnitAlone", "GB", SizeProblem::NotASize},
        SizeCase{"Comma", "4,7GB", SizeProblem::NotASize}, SizeCase{"Negative", "-1GB", SizeProblem::NotASize},
        SizeCase{"Plus", "+1GB", SizeProblem::NotASize}, SizeCase{"Terabytes", "1TB", SizeProblem::NotASize},
        SizeCase{"NoDigitBeforePoint", ".5GB", SizeProblem::NotASize},
        SizeCase{"NoDigitAfterPoint", "5.GB", SizeProblem::NotASize},
        SizeCase{"LeadingBlank", " 5MB", SizeProblem::NotASize},
        SizeCase{"TrailingBlank", "5MB ", SizeProblem::NotASize},
        SizeCase{"BlankAndNoUnit", "5 ", SizeProblem::NotASize},
        SizeCase{"UnitTwice", "5MBMB", SizeProblem::NotASize}, SizeCase{"Bits", "5Mbit", SizeProblem::NotASize},
        SizeCase{"ExponentWithoutDigits", "1eMB", SizeProblem::NotASize}),
    [](const auto& info) { return info.param.name; });

}  // namespace
