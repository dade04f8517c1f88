// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Text <-> number conversions and the byte-wise text order.

#include "velorata/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace std::string_literals;
using engine::EVariantError;

// Pins the separator for the test and leaves the default (environment) after.
class PinnedSeparator {
public:
    // The conversions take no separator argument and read this override instead, so the object has
    // to be built before the call under test and outlive it.
    explicit PinnedSeparator(char separator) { engine::setDecimalSeparatorOverride(separator); }
    // Runs on every exit from the test body, including the early return of a failed ASSERT. It
    // clears the override and does not bring back an earlier one, so two pins must not be nested.
    ~PinnedSeparator() { engine::setDecimalSeparatorOverride(std::nullopt); }
    // A copy would clear the override in its own destructor while the first object still counts on
    // it.
    PinnedSeparator(const PinnedSeparator&) = delete;
    PinnedSeparator& operator=(const PinnedSeparator&) = delete;
};

// ---------------------------------------------------------------- number of a text

struct NumberCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // letters and digits, no blanks or signs.
    std::string name;
    std::string text;
    // Pinned while the case runs; the text is read with this separator and no other.
    char separator;
    double expected;
};

// Adds nothing to the gtest base. The class exists so that the table below has a suite of its own
// to feed.
class NumberOfText : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberOfText, GivesNearestDouble) {
    const NumberCase& c = GetParam();
    PinnedSeparator pin(c.separator);
    const double value = engine::numberOfText(c.text);
    // An exact comparison on purpose: the compiler has already turned the expected literal into a
    // double, so a result one step away from it fails.
    EXPECT_EQ(value, c.expected);
    // The comparison above treats 0.0 and -0.0 as equal, so the sign needs its own check. Without
    // it "-0" could come back as plain zero unnoticed.
    EXPECT_EQ(std::signbit(value), std::signbit(c.expected));
}

// The long texts show that length alone is no reason to refuse. Ten thousand zeros before a 1
// still give 1, and 5000 threes after the point land on the same double as 1.0 / 3.0.
// LargestDouble writes out all 309 digits of the greatest finite value, the last one that must be
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Accepted, NumberOfText,
    ::testing::Values(
        NumberCase{"Ninety", "90", '.', 90.0},
        NumberCase{"Capacity", "5324800", '.', 5324800.0},
        NumberCase{"Zero", "0", '.', 0.0},
        NumberCase{"MinusZero", "-0", '.', -0.0},
        NumberCase{"MinusFive", "-5", '.', -5.0},
        NumberCase{"LeadingZeros", "007", '.', 7.0},
        NumberCase{"AudioSizePoint", "210.9375", '.', 210.9375},
        NumberCase{"AudioSizeComma", "210,9375", ',', 210.9375},
        NumberCase{"NegativeFractionComma", "-0,5", ',', -0.5},
        NumberCase{"OneTenthIsNearest", "0.1", '.', 0.1},
        // 2^53 + 1 lies halfway between two doubles; ties go to the even one.
        NumberCase{"TieRoundsToEven", "9007199254740993", '.', 9007199254740992.0},
        NumberCase{"LargestDouble",
                   "1797693134862315708145274237317043567980705675258449965989174768031572607800285387605895"
                   "5863276687817154045895351438246423432132688946418276846754670353751698604991057655128207"
                   "6245490090389328944075868508455133942304583236903222948165808559332123348274797826204144"
                   "723168738177180919299881250404026184124858368",
                   '.', std::numeric_limits<double>::max()},
        NumberCase{"TenThousandLeadingZeros", std::string(10000, '0') + "1", '.', 1.0},
        NumberCase{"FiveThousandDecimals", "0." + std::string(5000, '3'), '.', 1.0 / 3.0},
        NumberCase{"ThreeHundredDigits", "1" + std::string(300, '0'), '.', 1e300}),
    [](const auto& info) { return info.param.name; });

// Holds no expected value, because every row must end in the same exception.
struct RejectedCase {
    std::string name;
    std::string text;
    char separator;
};

// Kept apart from the accepted cases, since the two tables need different fields and different
// checks.
class NumberOfTextRejects : public ::testing::TestWithParam<RejectedCase> {};

TEST_P(NumberOfTextRejects, RaisesConversionError) {
    const RejectedCase& c = GetParam();
    PinnedSeparator pin(c.separator);
    // Fails when a value is returned and also when an exception of an unrelated type escapes, so a
    // standard library error must not leak out of the conversion.
    EXPECT_THROW(engine::numberOfText(c.text), EVariantError);
}

// The NUL row needs the s suffix, since a plain literal would end at the NUL and become the valid
// text "1". The "2" is added separately because "\02" would be read as one octal escape.
// UnderflowsToZero is 1e-401, far below the smallest double above zero; it has to be refused, not
// rounded to 0. The separator rows work in both directions: a comma fails under a point and a
// point under a comma.
INSTANTIATE_TEST_SUITE_P(
    NotANumber, NumberOfTextRejects,
    ::testing::Values(
        RejectedCase{"Empty", "", '.'},
        RejectedCase{"Letters", "abc", '.'},
        RejectedCase{"TrailingLetter", "1a", '.'},
        RejectedCase{"LeadingBlank", " 9", '.'},
        RejectedCase{"TrailingBlank", "9 ", '.'},
        RejectedCase{"LeadingPlus", "+5", '.'},
        RejectedCase{"Exponent", "1e3", '.'},
        RejectedCase{"NothingAfterSeparator", "5.", '.'},
        RejectedCase{"NothingBeforeSeparator", ".5", '.'},
        RejectedCase{"MinusAlone", "-", '.'},
        RejectedCase{"DoubleMinus", "--5", '.'},
        RejectedCase{"MinusAfterDigits", "5-", '.'},
        RejectedCase{"TwoSeparators", "1.2.3", '.'},
        RejectedCase{"Grouping", "1,000", '.'},
        RejectedCase{"CommaWhereSeparatorIsPoint", "210,9375", '.'},
        RejectedCase{"PointWhereSeparatorIsComma", "210.9375", ','},
        RejectedCase{"Hexadecimal", "0x10", '.'},
        RejectedCase{"Infinity", "inf", '.'},
        RejectedCase{"NotANumber", "nan", '.'},
        RejectedCase{"EmbeddedNul", "1\0"s + "2", '.'},
        RejectedCase{"HighBytes", "\xC3\xA8", '.'},
        RejectedCase{"Errore", "Errore", '.'},
        RejectedCase{"AboveLargestDouble", "1" + std::string(400, '0'), '.'},
        RejectedCase{"BelowLowestDouble", "-1" + std::string(400, '0'), '.'},
        RejectedCase{"UnderflowsToZero", "0." + std::string(400, '0') + "1", '.'},
        RejectedCase{"LongTextWithBadEnd", std::string(100000, '7') + "x", '.'}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- floored text

struct FlooredCase {
    // Used as the test name, with the same limits as in the tables above.
    std::string name;
    double value;
    std::string expected;
};

// Needs no separator in its cases, because a floored number has no decimals to separate.
class FlooredText : public ::testing::TestWithParam<FlooredCase> {};

TEST_P(FlooredText, RoundsTowardMinusInfinity) {
    // Compares whole texts, so a leading minus on zero, a grouping sign or an exponent would each
    // fail.
    EXPECT_EQ(engine::flooredText(GetParam().value), GetParam().expected);
}

// Flooring differs from cutting off the decimals below zero: -24.18 gives -25 and -0.4 gives -1.
// Minus zero must lose its sign. The two huge values are whole numbers already, so each digit of
// their exact decimal form is expected, not 15 or 17 digits padded with zeros.
INSTANTIATE_TEST_SUITE_P(
    Values, FlooredText,
    ::testing::Values(
        FlooredCase{"StartBitRate", 666.07, "666"},
        FlooredCase{"NegativeGoesDown", -24.18, "-25"},
        FlooredCase{"BelowOne", 0.99, "0"},
        FlooredCase{"Zero", 0.0, "0"},
        FlooredCase{"MinusZero", -0.0, "0"},
        FlooredCase{"SmallNegative", -0.4, "-1"},
        FlooredCase{"WholeNegative", -232.0, "-232"},
        FlooredCase{"NoGroupingNoExponent", 1e20, "100000000000000000000"},
        FlooredCase{"TwoToTheThousand", std::ldexp(1.0, 1000),
                    "1071508607186267320948425049060001810561404811705533607443750388370351051124936122493198"
                    "3788156958581275946729175531468251871452856923140435984577574698574803934567774824230985"
                    "4210746050623711418779541821530464749835819412673987675591655439460770629145711964776865"
                    "42167660429831652624386837205668069376"},
        FlooredCase{"LowestDouble", std::numeric_limits<double>::lowest(),
                    "-179769313486231570814527423731704356798070567525844996598917476803157260780028538760589"
                    "5586327668781715404589535143824642343213268894641827684675467035375169860499105765512820"
                    "7624549009038932894407586850845513394230458323690322294816580855933212334827479782620414"
                    "4723168738177180919299881250404026184124858368"}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- unrounded text

struct UnroundedCase {
    std::string name;
    double value;
    // Pinned while writing, so the same value can be expected as "210.9375" in one row and
    // "210,9375" in the next.
    char separator;
    std::string expected;
};

// The same pattern as the fixtures above, for the direction from number to text with decimals
// kept.
class UnroundedText : public ::testing::TestWithParam<UnroundedCase> {};

TEST_P(UnroundedText, PlainDecimalWithFifteenDigits) {
    const UnroundedCase& c = GetParam();
    PinnedSeparator pin(c.separator);
    EXPECT_EQ(engine::unroundedText(c.value), c.expected);
}

// Fifteen significant digits are kept and trailing zeros after the separator dropped.
// 123456789012345678 is cut after ...345 and rounded up by the following 6, then filled with zeros
// to 123456789012346000. 0.1 + 0.2 is slightly above 0.3, but the excess lies beyond the fifteenth
// digit. The double just below 10 rounds up through all its nines to "10", which has one more
// digit before the separator.
INSTANTIATE_TEST_SUITE_P(
    Values, UnroundedText,
    ::testing::Values(
        UnroundedCase{"AudioSizePoint", 210.9375, '.', "210.9375"},
        UnroundedCase{"AudioSizeComma", 210.9375, ',', "210,9375"},
        UnroundedCase{"LargestAudioSize", 2341.40625, '.', "2341.40625"},
        UnroundedCase{"EightDecimals", 5.2734375, ',', "5,2734375"},
        UnroundedCase{"WholeHasNoSeparator", 40.0, ',', "40"},
        UnroundedCase{"Zero", 0.0, '.', "0"},
        UnroundedCase{"MinusZero", -0.0, ',', "0"},
        UnroundedCase{"Negative", -2.5, ',', "-2,5"},
        UnroundedCase{"SmallNoExponent", 1.5e-7, '.', "0.00000015"},
        UnroundedCase{"LargeNoExponent", 1e20, '.', "100000000000000000000"},
        UnroundedCase{"SixteenDigitsCut", 123456789012345678.0, '.', "123456789012346000"},
        UnroundedCase{"RoundsLastDigitDown", 1.0 / 3.0, '.', "0.333333333333333"},
        UnroundedCase{"RoundsLastDigitUp", 2.0 / 3.0, ',', "0,666666666666667"},
        UnroundedCase{"BinaryNoiseDropped", 0.1 + 0.2, '.', "0.3"},
        UnroundedCase{"CarryIntoNewDigit", std::nextafter(10.0, 0.0), '.', "10"}),
    [](const auto& info) { return info.param.name; });

// The parameter is the separator itself, so each test of this suite runs once with a point and
// once with a comma.
class UnroundedRoundTrip : public ::testing::TestWithParam<char> {};

TEST_P(UnroundedRoundTrip, ReadsBackToTheSameValue) {
    PinnedSeparator pin(GetParam());
    // Each literal has at most 15 significant digits, as 123456.789012345 does, so nothing is lost
    // in the text and exact equality can be demanded.
    for (double value : {210.9375, 5.2734375, 0.1, -0.001, 73168.9453125, 123456.789012345, 1e20, 7e-10,
                         -98765.4321}) {
        // One pin covers both calls: the text must be written and read with the same separator.
        EXPECT_EQ(engine::numberOfText(engine::unroundedText(value)), value) << value;
    }
}

// Every audio size a whole number of minutes can produce: KB/s x seconds / 1024.
TEST_P(UnroundedRoundTrip, EveryAudioSizeReadsBack) {
    PinnedSeparator pin(GetParam());
    for (const auto& row : engine::kAudioRows) {
        // The rates in the table are whole numbers without a separator, so they read the same
        // under either pin.
        const double kbytes = engine::numberOfText(row.kbytes);
        for (int minutes = 1; minutes <= 999; ++minutes) {
            // For 40 KB/s and 90 minutes this is 40 x 5400 / 1024 = 210.9375. The size equals rate
            // x minutes x 15 / 256, so it has at most 8 decimals and, up to 999 minutes, at most 4
            // digits before them. That fits in 15 digits, which is why every size can survive the
            // round trip.
            const double size = kbytes * (minutes * 60.0) / 1024.0;
            const std::string text = engine::unroundedText(size);
            // ASSERT stops at the first mismatch, which would otherwise repeat for up to 999
            // minutes in each row.
            ASSERT_EQ(engine::numberOfText(text), size) << row.item << ", " << minutes << " min: " << text;
        }
    }
}

// gtest names cannot hold a point or a comma, so the separators are spelled out as words.
INSTANTIATE_TEST_SUITE_P(Separators, UnroundedRoundTrip, ::testing::Values('.', ','),
                         [](const auto& info) { return info.param == '.' ? "Point"s : "Comma"s; });

TEST(NumberToText, NonFiniteRaisesConversionError) {
    // Neither infinity nor NaN has a decimal text, so both writers must raise the error that the
    // reader raises for a bad text.
    for (double value : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(engine::flooredText(value), EVariantError);
        EXPECT_THROW(engine::unroundedText(value), EVariantError);
    }
}

// ---------------------------------------------------------------- text order

struct OrderCase {
    std::string name;
    std::string a;
    std::string b;
    // Whether a sorts strictly before b; equal texts therefore have false here.
    bool before;
};

// The cases need no pinned separator, as the order looks at bytes and gives digits and signs no
// meaning.
class TextOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(TextOrder, ComparesUnsignedBytes) {
    const OrderCase& c = GetParam();
    EXPECT_EQ(engine::sortsBefore(c.a, c.b), c.before);
    // The second function must be the exact opposite of the first for every pair, equal texts
    // included, so one expected value serves both.
    EXPECT_EQ(engine::sortsAtOrAfter(c.a, c.b), !c.before);
}

// The high byte rows catch a comparison through signed char, where \x80 would be negative and sort
// before \x7F. "9" comes after "10" because the first bytes already decide. The NUL row uses the s
// suffix to keep its second byte; as a plain literal it would be "a" alone and test the prefix
// rule instead.
INSTANTIATE_TEST_SUITE_P(
    Pairs, TextOrder,
    ::testing::Values(
        // The input guard: at or after "1".
        OrderCase{"GuardEmpty", "", "1", true},
        OrderCase{"GuardZero", "0", "1", true},
        OrderCase{"GuardLeadingZero", "05", "1", true},
        OrderCase{"GuardBlank", " 9", "1", true},
        OrderCase{"GuardMinus", "-5", "1", true},
        OrderCase{"GuardPlus", "+5", "1", true},
        OrderCase{"GuardEqual", "1", "1", false},
        OrderCase{"GuardLongerSamePrefix", "10", "1", false},
        OrderCase{"GuardDigitThenLetter", "1a", "1", false},
        OrderCase{"GuardLetters", "abc", "1", false},
        OrderCase{"GuardErrore", "Errore", "1", false},
        OrderCase{"GuardHighByte", "\xC3\xA8", "1", false},
        // The result test: before "0".
        OrderCase{"ResultEmpty", "", "0", true},
        OrderCase{"ResultNegative", "-25", "0", true},
        OrderCase{"ResultZero", "0", "0", false},
        OrderCase{"ResultNumber", "666", "0", false},
        OrderCase{"ResultErrore", "Errore", "0", false},
        OrderCase{"ResultHighByte", "\xC3\xA8", "0", false},
        // General order.
        OrderCase{"ProperPrefixFirst", "ab", "abc", true},
        OrderCase{"LongerAfterPrefix", "abc", "ab", false},
        OrderCase{"NoCaseFolding", "Z", "a", true},
        OrderCase{"NoNumericMeaning", "9", "10", false},
        OrderCase{"AsciiBeforeHighByte", "\x7F", "\x80", true},
        OrderCase{"HighByteAfterLetter", "\xFF", "a", false},
        OrderCase{"NulIsLowest", "a\0"s, "a\x01", true},
        OrderCase{"BothEmpty", "", "", false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
