// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's computations without a window: option texts onto register
// texts (lengths, sizes, audio rates, disc sets), and the handler bodies run
// in the order of user actions the command-line calculator documents.

#include "velorata/calc.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <optional>
#include <ostream>
#include <string>

namespace {

namespace calc = engine::calc;
using calc::Function;

// Every test reads and writes numbers with a full stop, as the program does.
class FullStop : public ::testing::Test {
protected:
    void SetUp() override { engine::setDecimalSeparatorOverride('.'); }
    void TearDown() override { engine::setDecimalSeparatorOverride(std::nullopt); }
};

template <class Case>
class FullStopTable : public FullStop, public ::testing::WithParamInterface<Case> {};

const auto kCaseName = [](const auto& info) { return info.param.name; };

// An option's text and the register text it becomes; none: the option is
// malformed.
struct OptionCase {
    std::string name;
    std::string option;
    std::optional<std::string> text;
};

// ---------------------------------------------------------------- lengths

using LengthText = FullStopTable<OptionCase>;

TEST_P(LengthText, MapsOptionOntoEdit1) {
    EXPECT_EQ(calc::lengthText(GetParam().option), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Options, LengthText,
    ::testing::Values(
        // Anything without a colon is typed into the field as it is.
        OptionCase{"WholeMinutes", "90", "90"}, OptionCase{"DecimalMinutes", "92.5", "92.5"},
        OptionCase{"LettersStayForTheWindowToJudge", "abc", "abc"}, OptionCase{"Empty", "", ""},
        OptionCase{"LeadingZero", "05", "05"},
        OptionCase{"HoursMinutes", "1:30:00", "90"}, OptionCase{"TwoAndAQuarterHours", "2:15:00", "135"},
        OptionCase{"HalfAMinute", "0:00:30", "0.5"}, OptionCase{"Zero", "0:00:00", "0"},
        OptionCase{"ManyHours", "100:00:00", "6000"},
        OptionCase{"MinutesAndSecondsOnly", "1:30", std::nullopt},
        OptionCase{"SixtyMinutes", "1:60:00", std::nullopt}, OptionCase{"SixtySeconds", "1:30:60", std::nullopt},
        OptionCase{"OneDigitMinutes", "1:5:00", std::nullopt}, OptionCase{"OneDigitSeconds", "1:05:5", std::nullopt},
        OptionCase{"NoHours", ":30:00", std::nullopt}, OptionCase{"FourFields", "1:30:00:00", std::nullopt},
        OptionCase{"SignedHours", "-1:30:00", std::nullopt}, OptionCase{"LetterInMinutes", "1:3a:00", std::nullopt}),
    kCaseName);

// Most whole seconds have no double that gives them back exactly when the
// window multiplies the minutes by 60. The length must then err long: a film
// read as shorter than it is would get a bit rate that no longer fits.
TEST_F(FullStop, HoursMinutesSecondsNeverShortOfTheFilm) {
    int inexact = 0;
    for (int second = 0; second <= 10 * 3600; ++second) {
        const std::string hms = std::to_string(second / 3600) + ":" + std::to_string(second / 60 % 60 / 10) +
                                std::to_string(second / 60 % 10) + ":" + std::to_string(second % 60 / 10) +
                                std::to_string(second % 10);
        const std::optional<std::string> text = calc::lengthText(hms);
        ASSERT_TRUE(text) << hms;
        const double seconds = engine::mul(engine::numberOfText(*text), 60);
        ASSERT_GE(seconds, second) << hms << " -> " << *text << " -> " << std::setprecision(17) << seconds;
        ASSERT_LT(seconds - second, 1e-9) << hms << " -> " << *text;
        if (seconds != second) ++inexact;
    }
    // Many of them are inexact, so the check above had work to do.
    EXPECT_GT(inexact, 100);
}

// A film's length in seconds, as a container states it (60.021, 5400.04):
// the same rule, never short of the film.
TEST_F(FullStop, FilmSecondsNeverShortOfTheFilm) {
    int inexact = 0;
    for (int ms = 1; ms <= 200000; ms += 7) {
        const double seconds = ms / 1000.0;
        const std::string text = calc::minutesText(seconds);
        const double back = engine::mul(engine::numberOfText(text), 60);
        ASSERT_GE(back, seconds) << text;
        if (back != seconds) ++inexact;
    }
    EXPECT_GT(inexact, 100);
    EXPECT_EQ(calc::minutesText(5400), "90");
}

TEST_F(FullStop, HoursBeyondTheDoubleRangeRaiseTheConversionError) {
    EXPECT_THROW(calc::lengthText(std::string(400, '9') + ":00:00"), engine::EVariantError);
}

// ---------------------------------------------------------------- sizes

using CapacityText = FullStopTable<OptionCase>;

TEST_P(CapacityText, MapsSizeOntoEdit2InKilobits) {
    EXPECT_EQ(calc::capacityText(GetParam().option), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Units, CapacityText,
    ::testing::Values(
        // A bare number is the window's MB: its four discs give their own texts.
        OptionCase{"Bare650IsTheWindowsDisc", "650", "5324800"}, OptionCase{"Bare700", "700", "5734400"},
        OptionCase{"Bare1300", "1300", "10649600"}, OptionCase{"Bare1400", "1400", "11468800"},
        OptionCase{"MiBAreTheWindowsMB", "650MiB", "5324800"}, OptionCase{"GiB", "2GiB", "16777216"},
        OptionCase{"DecimalGigabytes", "4.7GB", "36718750"}, OptionCase{"DecimalMegabytes", "700MB", "5468750"},
        OptionCase{"HalfKilobit", "25MB", "195312.5"}, OptionCase{"Zero", "0", "0"},
        OptionCase{"FractionOfWindowMB", "0.5", "4096"},
        OptionCase{"Empty", "", std::nullopt}, OptionCase{"UnitAlone", "GB", std::nullopt},
        OptionCase{"Comma", "4,7GB", std::nullopt}, OptionCase{"Negative", "-1GB", std::nullopt},
        OptionCase{"LowerCaseUnit", "4.7gb", std::nullopt}, OptionCase{"BlankBeforeUnit", "4.7 GB", std::nullopt},
        OptionCase{"UnknownUnit", "4.7TB", std::nullopt}, OptionCase{"NoDigitBeforePoint", ".5GB", std::nullopt},
        OptionCase{"NoDigitAfterPoint", "5.GB", std::nullopt}, OptionCase{"Exponent", "1e3MB", std::nullopt}),
    kCaseName);

TEST_F(FullStop, SizesBeyondTheDoubleRangeRaiseTheConversionError) {
    EXPECT_THROW(calc::capacityText(std::string(400, '9')), engine::EVariantError);
    // Representable, but not once turned into kilobits.
    EXPECT_THROW(calc::capacityText(std::string(305, '9') + "GiB"), engine::EVariantError);
}

TEST_F(FullStop, DiscIndexOnlyForTheWindowsFourSets) {
    EXPECT_EQ(calc::discIndex("650"), 0);
    EXPECT_EQ(calc::discIndex("700"), 1);
    EXPECT_EQ(calc::discIndex("1300"), 2);
    EXPECT_EQ(calc::discIndex("1400"), 3);
    for (const char* other : {"800", "650MB", "0650", "", "1400.0"}) EXPECT_EQ(calc::discIndex(other), std::nullopt) << other;
}

// ---------------------------------------------------------------- audio

struct AudioCase {
    std::string name;
    std::string option;
    int row;  // -1: a rate the table lacks; -2: not a rate
    std::string kbits, kbytes;
};

using AudioChoice = FullStopTable<AudioCase>;

TEST_P(AudioChoice, PicksTheWindowsRowOrARateOfItsOwn) {
    const AudioCase& c = GetParam();
    const std::optional<calc::Audio> audio = calc::audioChoice(c.option);
    if (c.row == -2) {
        EXPECT_FALSE(audio);
        return;
    }
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->row, c.row);
    EXPECT_EQ(audio->kbits, c.kbits);
    EXPECT_EQ(audio->kbytes, c.kbytes);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, AudioChoice,
    ::testing::Values(
        AudioCase{"FirstRow", "320", 0, "320", "40"},
        // The table's own KB/s values, not kbit/s / 8.
        AudioCase{"TwentyRoundsUp", "20", 14, "20", "3"}, AudioCase{"EighteenRoundsUp", "18", 15, "18", "3"},
        AudioCase{"NoAudioAddsNothing", "0", 18, "0", "0"}, AudioCase{"LastRate", "8", 17, "8", "1"},
        AudioCase{"SameNumberOtherText", "128.0", 5, "128", "16"},
        AudioCase{"RateOfItsOwn", "100", -1, "100", "12.5"}, AudioCase{"SmallRate", "1", -1, "1", "0.125"},
        AudioCase{"FractionalRate", "500.50", -1, "500.5", "62.5625"},
        AudioCase{"Negative", "-1", -2, "", ""}, AudioCase{"Letters", "abc", -2, "", ""},
        AudioCase{"Empty", "", -2, "", ""}, AudioCase{"Exponent", "1e3", -2, "", ""},
        AudioCase{"Plus", "+5", -2, "", ""}),
    kCaseName);

TEST_F(FullStop, AudioBeyondTheDoubleRangeRaisesTheConversionError) {
    EXPECT_THROW(calc::audioChoice(std::string(400, '9')), engine::EVariantError);
}

// ---------------------------------------------------------------- runs

struct RunCase {
    std::string name;
    calc::Request request;
    std::string shown;
    std::optional<std::string> error;
    std::optional<std::string> si;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

calc::Request BitRate(std::optional<std::string> length, int disc = 0, const char* audio = "320") {
    calc::Request r;
    r.length = std::move(length);
    r.disc = disc;
    r.audio = *calc::audioChoice(audio);
    return r;
}

calc::Request ToSize(const char* size, std::string length, const char* audio) {
    calc::Request r = BitRate(std::move(length), 0, audio);
    r.disc = -1;
    r.capacity = *calc::capacityText(size);
    return r;
}

calc::Request FileSize(std::string rate, std::optional<std::string> length = std::nullopt, const char* audio = "320") {
    calc::Request r = BitRate(std::move(length), 0, audio);
    r.function = Function::FileSize;
    r.rate = std::move(rate);
    return r;
}

const std::string kConversion = "Invalid variant type conversion";
const std::string kDivision = "Floating point division by zero";

using CalcRun = FullStopTable<RunCase>;

TEST_P(CalcRun, ShowsWhatTheWindowShows) {
    const RunCase& c = GetParam();
    const calc::Outcome outcome = calc::run(c.request);
    EXPECT_EQ(outcome.shown, c.shown);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(outcome.siBitRate, c.si);
    EXPECT_EQ(outcome.failed(), c.error.has_value() || c.shown == "Errore");
}

INSTANTIATE_TEST_SUITE_P(
    BitRate, CalcRun,
    ::testing::Values(
        RunCase{"Start", calc::Request{}, "666", std::nullopt, "682"},
        RunCase{"TwoHoursOn700WithAudio128", BitRate("120", 1, "128"), "668", std::nullopt, "684"},
        RunCase{"ThreeHundredMinutesIsErrore", BitRate("300"), "Errore", std::nullopt, std::nullopt},
        RunCase{"LongestFilmNoAudio", BitRate("999", 3, "0"), "191", std::nullopt, "195"},
        // A two-disc click writes row 0's rate; the pick that follows replaces it.
        RunCase{"TwoDiscsThenRow192", BitRate("90", 2, "192"), "1780", std::nullopt, "1822"},
        // The last action has no guard: these texts are computed, not shown as 0.
        RunCase{"LeadingZeroIsComputed", BitRate("05"), "17429", std::nullopt, "17847"},
        RunCase{"HalfAMinute", BitRate("0.5"), "177173", std::nullopt, "181425"},
        // A failing last action leaves the label as the length's own guard
        // or failure left it.
        RunCase{"ZeroLengthDividesByZero", BitRate("0"), "0", kDivision, std::nullopt},
        RunCase{"LettersInLength", BitRate("abc"), "666", kConversion, std::nullopt},
        RunCase{"EmptyLength", BitRate(""), "0", kConversion, std::nullopt},
        RunCase{"DvdOfTwoHoursAndAQuarter", ToSize("4.7GB", "135", "192"), "4341", std::nullopt, "4445"},
        RunCase{"AudioRateOfItsOwn", BitRate(std::nullopt, 0, "100"), "886", std::nullopt, "907"}),
    kCaseName);

INSTANTIATE_TEST_SUITE_P(
    FileSize, CalcRun,
    ::testing::Values(
        RunCase{"Rate1000", FileSize("1000"), "870", std::nullopt, std::nullopt},
        RunCase{"NoAudioAddsNothing", FileSize("1000", "90", "0"), "659", std::nullopt, std::nullopt},
        RunCase{"RateZeroIsTheAudioAlone", FileSize("0"), "210", std::nullopt, std::nullopt},
        RunCase{"NegativeRateIsErrore", FileSize("-500", "90", "256"), "Errore", std::nullopt, std::nullopt},
        RunCase{"LettersInRate", FileSize("abc"), "210", kConversion, std::nullopt},
        RunCase{"EmptyRate", FileSize(""), "0", kConversion, std::nullopt},
        RunCase{"LongestFilmTopRate", FileSize("10000", "999"), "75510", std::nullopt, std::nullopt},
        RunCase{"ZeroLengthIsNoFile", FileSize("1000", "0"), "0", std::nullopt, std::nullopt},
        // 659.1796875 + 15.8203125: exactly 675, which must not come out as 674.
        RunCase{"Row20KbitsAddsThreeKBs", FileSize("1000", "90", "20"), "675", std::nullopt, std::nullopt},
        RunCase{"AudioRateOfItsOwnInKBs", FileSize("1000", "90", "100"), "725", std::nullopt, std::nullopt}),
    kCaseName);

// The registers the last action read, as a report of the inputs shows them.
TEST_F(FullStop, OutcomeCarriesTheRegisterTexts) {
    const calc::Outcome bitRate = calc::run(ToSize("4.7GB", "135", "100"));
    EXPECT_EQ(bitRate.length, "135");
    EXPECT_EQ(bitRate.capacity, "36718750");
    EXPECT_EQ(bitRate.audioRate, "100");

    const calc::Outcome fileSize = calc::run(FileSize("1000", "90", "100"));
    EXPECT_EQ(fileSize.rate, "1000");
    EXPECT_EQ(fileSize.audioRate, "12.5");
}

}  // namespace
