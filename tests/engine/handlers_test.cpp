// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The computing handler bodies on a window's seven registers: worked examples,
// guards, result tests, and what stays written when a handler fails half-way.

#include "velorata/engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

using engine::EVariantError;
using engine::EZeroDivide;
using engine::Registers;
using engine::StringRegister;

constexpr bool kOn = true;    // disk-space function on
constexpr bool kOff = false;  // disk-space function off

// A snapshot of all seven registers, so a test states every text it expects
// and any other write shows up as a difference.
struct Texts {
    // Tests fill these by position, so this order must match the list in Window::texts() and the
    // expected values. All seven have the same type, so a swapped pair would still compile and
    // compare the wrong registers.
    std::string Edit1, Edit2, Edit3, Label5, Label9, Label11, Label13;
    bool operator==(const Texts&) const = default;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the same namespace
// as Texts. Without it a failed comparison would show raw bytes instead of the seven texts.
void PrintTo(const Texts& t, std::ostream* os) {
    *os << "{Edit1 \"" << t.Edit1 << "\", Edit2 \"" << t.Edit2 << "\", Edit3 \"" << t.Edit3 << "\", Label5 \""
        << t.Label5 << "\", Label9 \"" << t.Label9 << "\", Label11 \"" << t.Label11 << "\", Label13 \""
        << t.Label13 << "\"}";
}

// The registers as the form design leaves them, then the create handler's
// engine steps with RadioButton1 checked.
class Window : public ::testing::Test {
protected:
    // The tests set and read these objects directly while the handlers reach the same objects
    // through r. They are declared before r so that they exist when r binds to them and are
    // destroyed after it.
    StringRegister edit1{"90"}, edit2{""}, edit3{"0"};
    StringRegister label5{"0"}, label9{"0"}, label11{""}, label13{"Label13"};
    Registers r{edit1, edit2, edit3, label5, label9, label11, label13};

    void SetUp() override {
        // The override belongs to the engine, not to the window. Setting it before the create
        // steps keeps expected texts such as "210.9375" independent of the user's locale.
        engine::setDecimalSeparatorOverride('.');
        // The start texts must come first: they put a capacity in Edit2 and a rate in Label5 that
        // remain if the computation after them throws.
        engine::FormCreateStartTexts(r);
        engine::FormCreateFirstComputation(r, true);
    }
    // Gives the choice of separator back to the environment, so that later tests in the same
    // process do not inherit the point.
    void TearDown() override { engine::setDecimalSeparatorOverride(std::nullopt); }

    Texts texts() const {
        return {edit1.text(), edit2.text(), edit3.text(), label5.text(),
                label9.text(), label11.text(), label13.text()};
    }
};

TEST_F(Window, StartShows666) {
    // 5324800 kbit over 90 x 60 = 5400 s is 986.07 kbit/s; less 320 for the audio that is 666.07,
    // shown as 666.
    EXPECT_EQ(texts(), (Texts{"90", "5324800", "0", "666", "0", "", "320"}));
}

// "abc" cannot be converted, so the computation throws before it replaces anything. The 666 seen
// here is therefore a fixed start text, not a result.
TEST(WindowStart, FailingFirstComputationLeavesStartText) {
    StringRegister edit1{"abc"}, edit2, edit3{"0"}, label5{"0"}, label9{"0"}, label11, label13{"Label13"};
    Registers r{edit1, edit2, edit3, label5, label9, label11, label13};
    engine::FormCreateStartTexts(r);
    EXPECT_THROW(engine::FormCreateFirstComputation(r, true), EVariantError);
    EXPECT_EQ(label5.text(), "666");
    EXPECT_EQ(edit2.text(), "5324800");
}

// ---------------------------------------------------------------- bit rate

struct BitRateCase {
    // Becomes the last part of the test's name, so it must be unique in its list and hold only
    // letters, digits and underscores.
    std::string name;
    std::string edit1;
    // Index into engine::kDiscSets, whose capacity the handler copies to Edit2.
    int checkedDisc;
    std::string label13;
    std::string expected;
};

// Window already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base. Each case still gets fresh
// registers from SetUp.
class BitRate : public Window, public ::testing::WithParamInterface<BitRateCase> {};

TEST_P(BitRate, Edit1ChangeShowsFlooredRateOrErrore) {
    const BitRateCase& c = GetParam();
    edit1.setText(c.edit1);
    label13.setText(c.label13);
    engine::Edit1Change(r, kOff, c.checkedDisc);
    EXPECT_EQ(label5.text(), c.expected);
    // The capacity is expected in Edit2 for the "Errore" cases too, since it is written whatever
    // the rate turns out to be.
    EXPECT_EQ(edit2.text(), engine::kDiscSets[static_cast<std::size_t>(c.checkedDisc)].capacity);
}

// The rate is capacity / (minutes x 60) - audio. On disc 0 at 90 minutes the total is 986.07, so
// audio at 986 leaves 0.07 and shows "0", while 987 leaves -0.93. That must count as negative;
// cutting it toward zero would show "0" instead of "Errore".
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, BitRate,
    ::testing::Values(BitRateCase{"Start", "90", 0, "320", "666"},
                      BitRateCase{"TwoHoursOn80MinDisc", "120", 1, "128", "668"},
                      BitRateCase{"ThreeHundredMinutesIsNegative", "300", 0, "320", "Errore"},
                      BitRateCase{"LongestFilmNoAudio", "999", 3, "0", "191"},
                      BitRateCase{"OneMinute", "1", 0, "320", "88426"},
                      BitRateCase{"FractionBelowOneShowsZero", "90", 0, "986", "0"},
                      BitRateCase{"FractionBelowZeroIsErrore", "90", 0, "987", "Errore"}),
    [](const auto& info) { return info.param.name; });

TEST_F(Window, ErroreGoesAwayOnRecompute) {
    edit1.setText("300");
    engine::Edit1Change(r, kOff, 0);
    ASSERT_EQ(label5.text(), "Errore");
    // The film is still 300 minutes long; only the larger capacity of button 3 lifts the rate from
    // -24.18 to above zero, and the new number replaces "Errore".
    engine::RadioButtonClick(r, 3, true, 0);
    EXPECT_EQ(label5.text(), "317");  // 11468800 / 18000 - 320 = 317.16
}

struct RadioCase {
    std::string name;
    int button;
    // When false, the click leaves the capacity in Edit2 alone but still recomputes the rate, and
    // button 3 still takes the audio row.
    bool ownChecked;
    // Buttons 0 and 1 ignore the row. For buttons 2 and 3 a row outside the table, such as -1 or
    // 19, leaves Label13 as it was.
    int audioRow;
    std::string edit2;
    std::string label13;
    std::string label5;
};

class RadioButton : public Window, public ::testing::WithParamInterface<RadioCase> {};

TEST_P(RadioButton, WritesCapacityAndTwoDiscAudioRate) {
    const RadioCase& c = GetParam();
    // Starting from the current texts and replacing just these three makes a stray write to Edit1,
    // Edit3, Label9 or Label11 fail the comparison.
    Texts expected = texts();
    expected.Edit2 = c.edit2;
    expected.Label13 = c.label13;
    expected.Label5 = c.label5;
    engine::RadioButtonClick(r, c.button, c.ownChecked, c.audioRow);
    EXPECT_EQ(texts(), expected);
}

// Edit1 "90"; row 5 is 128 kbit/s.
INSTANTIATE_TEST_SUITE_P(
    Clicks, RadioButton,
    ::testing::Values(RadioCase{"OneDiscIgnoresAudioRow", 0, true, 5, "5324800", "320", "666"},
                      RadioCase{"OneDisc80Min", 1, true, 5, "5734400", "320", "741"},
                      RadioCase{"TwoDiscsTakeAudioRow", 2, true, 5, "10649600", "128", "1844"},
                      RadioCase{"TwoDiscs80Min", 3, true, -1, "11468800", "320", "1803"},
                      RadioCase{"NotCheckedKeepsCapacityButTakesAudio", 3, false, 5, "5324800", "128", "858"},
                      RadioCase{"AudioRowBeyondTableKeepsRate", 2, true, 19, "10649600", "320", "1652"}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- guards

struct GuardCase {
    std::string name;
    // Tried first as the length in Edit1, then as the data rate in Edit3.
    std::string text;
};

class GuardedText : public Window, public ::testing::WithParamInterface<GuardCase> {};

// Texts that sort before "1" are never converted: "0" and no error, whatever
// they hold, in all three guarded places.
TEST_P(GuardedText, GivesZeroWithoutComputing) {
    // The guard compares text, not value: "05" and " 9" would be 5 and 9 as numbers, yet their
    // first character sorts before "1".
    const std::string& text = GetParam().text;
    edit1.setText(text);
    // Label9 starts as "0", the same text the guard writes, so a marker is needed to tell a write
    // from no write.
    label9.setText("123");
    Texts expected = texts();
    expected.Label5 = "0";
    engine::Edit1Change(r, kOff, 1);  // the guard comes before the capacity selection
    EXPECT_EQ(texts(), expected);

    expected.Label9 = "0";
    // With the disk-space function on, the same guard also clears the file size; the call before
    // it had to leave "123" in place.
    engine::Edit1Change(r, kOn, 1);
    EXPECT_EQ(texts(), expected);

    // A valid length is put back so that only the text in Edit3 can trigger the guard.
    edit1.setText("90");
    edit3.setText(text);
    label9.setText("123");
    expected = texts();
    expected.Label9 = "0";
    // Label11 is expected unchanged, so this guard has to act before the audio size is written.
    engine::Edit3Change(r);
    EXPECT_EQ(texts(), expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, GuardedText,
                         ::testing::Values(GuardCase{"Empty", ""}, GuardCase{"Zero", "0"},
                                           GuardCase{"DoubleZero", "00"}, GuardCase{"LeadingZero", "05"},
                                           GuardCase{"Minus", "-5"}, GuardCase{"Blank", " 9"},
                                           GuardCase{"Plus", "+5"}),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- failing half-way

TEST_F(Window, Edit1ChangeLettersKeepNewCapacityOldResult) {
    // Letters sort after "1", so this text passes the guard. The handler then stores the new
    // capacity and fails when it converts the length.
    edit1.setText("abc");
    Texts expected = texts();
    expected.Edit2 = "5734400";
    EXPECT_THROW(engine::Edit1Change(r, kOff, 1), EVariantError);
    EXPECT_EQ(texts(), expected);
}

TEST_F(Window, RadioButtonZeroLengthDividesByZero) {
    edit1.setText("0");
    engine::Edit1Change(r, kOff, 0);
    ASSERT_EQ(label5.text(), "0");  // guarded
    // Replaces the guarded "0" with a different old result, so that the comparison can show that
    // the failed click left Label5 alone.
    label5.setText("666");
    Texts expected = texts();
    expected.Edit2 = "5734400";
    // The click has no text guard like that of Edit1Change: it converts "0" and divides by zero
    // seconds, after Edit2 has taken the new capacity.
    EXPECT_THROW(engine::RadioButtonClick(r, 1, true, 0), EZeroDivide);
    EXPECT_EQ(texts(), expected);
}

TEST_F(Window, TwoDiscButtonKeepsNewAudioRateOnError) {
    edit1.setText("x");
    Texts expected = texts();
    expected.Edit2 = "10649600";
    expected.Label13 = "128";
    // Capacity and audio rate are both written before the length is converted, so both new values
    // stay beside the old rate in Label5.
    EXPECT_THROW(engine::RadioButtonClick(r, 2, true, 5), EVariantError);
    EXPECT_EQ(texts(), expected);
}

TEST_F(Window, AudioRowWithZeroLengthKeepsNewRate) {
    edit1.setText("0");
    Texts expected = texts();
    expected.Label13 = "0";
    // Row 18 is the rate 0, no audio. It reaches Label13 before the division by the length fails.
    EXPECT_THROW(engine::ComboBox3Change(r, kOff, 18), EZeroDivide);
    EXPECT_EQ(texts(), expected);
}

TEST_F(Window, SwitchingOffWithZeroLengthKeepsKbitRate) {
    // Row 2 is 224 kbit/s. While the function is on, Label13 holds an eighth of the table's rate,
    // here 28 KB/s.
    engine::CheckBox1Click(r, kOn, 2);
    edit1.setText("0");
    engine::Edit1Change(r, kOn, 0);
    Texts expected = texts();
    expected.Label13 = "224";
    // Label13 is turned back to kbit/s before the bit rate is computed, so the unit has already
    // changed when the division fails.
    EXPECT_THROW(engine::CheckBox1Click(r, kOff, 2), EZeroDivide);
    EXPECT_EQ(texts(), expected);
}

TEST_F(Window, SwitchingOnWithEmptyLengthKeepsKbyteRate) {
    edit1.setText("");
    Texts expected = texts();
    // 320 kbit/s / 8 = 40 KB/s.
    expected.Label13 = "40";
    EXPECT_THROW(engine::CheckBox1Click(r, kOn, 0), EVariantError);
    EXPECT_EQ(texts(), expected);
}

TEST_F(Window, BadDataRateKeepsNewAudioSizeOldFileSize) {
    engine::CheckBox1Click(r, kOn, 0);
    ASSERT_EQ(label9.text(), "210");
    label11.setText("stale");
    // "x" passes the text guard, so the failure comes later, in the conversion of the data rate.
    edit3.setText("x");
    Texts expected = texts();
    // 40 KB/s x 5400 s / 1024. The audio size is written before Edit3 is converted, so "stale" is
    // replaced while Label9 keeps 210.
    expected.Label11 = "210.9375";
    EXPECT_THROW(engine::Edit3Change(r), EVariantError);
    EXPECT_EQ(texts(), expected);
}

TEST_F(Window, EmptiedLengthThenAudioRowKeepsGuardedZero) {
    engine::CheckBox1Click(r, kOn, 0);
    edit1.setText("");
    engine::Edit1Change(r, kOn, 0);
    ASSERT_EQ(label9.text(), "0");
    Texts expected = texts();
    expected.Label13 = "32";
    // Edit1Change guards an empty length but this handler converts it and throws. The new rate,
    // 256 / 8 = 32, is already written; Label11 still shows the size for 90 minutes.
    EXPECT_THROW(engine::ComboBox3Change(r, kOn, 1), EVariantError);
    EXPECT_EQ(texts(), expected);
}

// ---------------------------------------------------------------- disk space

TEST_F(Window, DiskSpaceSequence) {
    engine::CheckBox1Click(r, kOn, 0);  // no guard: Edit3 "0" gives the audio alone
    EXPECT_EQ(texts(), (Texts{"90", "5324800", "0", "666", "210", "210.9375", "40"}));

    edit3.setText("1000");
    engine::Edit3Change(r);
    // 1000 x 5400 / 1024 / 8 = 659.18, plus 210.94 of audio, is 870.11.
    EXPECT_EQ(label9.text(), "870");

    edit3.setText("0");
    engine::Edit3Change(r);
    // The guard answers "0" without adding the audio, whereas CheckBox1Click gave 210 for the same
    // Edit3 text.
    EXPECT_EQ(label9.text(), "0");

    edit3.setText("10000");
    engine::Edit3Change(r);
    edit1.setText("999");
    engine::Edit1Change(r, kOn, 0);
    // Audio is 40 x 59940 / 1024 = 2341.40625 and video 10000 x 59940 / 8192 = 73168.95, together
    // 75510.35. Label5 keeps 666 because a length change does not recompute the bit rate while the
    // function is on.
    EXPECT_EQ(texts(), (Texts{"999", "5324800", "10000", "666", "75510", "2341.40625", "40"}));

    // Switching off recomputes and tests the bit rate: -232 is shown as "Errore".
    engine::CheckBox1Click(r, kOff, 0);
    EXPECT_EQ(label5.text(), "Errore");
    EXPECT_EQ(label13.text(), "320");
}

TEST_F(Window, NoAudioAddsNothingToFileSize) {
    engine::CheckBox1Click(r, kOn, 18);
    edit3.setText("1000");
    engine::Edit3Change(r);
    // 1000 x 5400 / 1024 / 8 = 659.18, and no audio track.
    EXPECT_EQ(texts(), (Texts{"90", "5324800", "1000", "666", "659", "0", "0"}));
}

// The file size adds the audio size as written to Label11, not the double
// before it: 1 KB/s over 17.06666666666666 min is 0.9999999999999996 MB,
// written as "1".
TEST_F(Window, FileSizeAddsAudioSizeAsReadBack) {
    edit1.setText("17.06666666666666");
    engine::ComboBox3Change(r, kOn, 17);
    EXPECT_EQ(label11.text(), "1");
    // Rounding the unwritten double down would give "0", so this tells the two ways of adding
    // apart.
    EXPECT_EQ(label9.text(), "1");
}

TEST_F(Window, DiskSpaceUsesCommaSeparatorInAudioSize) {
    engine::setDecimalSeparatorOverride(',');
    engine::CheckBox1Click(r, kOn, 0);
    EXPECT_EQ(label11.text(), "210,9375");
    // The sum reads "210,9375" back from Label11, so writing and reading must agree on the comma.
    EXPECT_EQ(label9.text(), "210");
}

// ---------------------------------------------------------------- negative results

struct NegativeCase {
    std::string name;
    std::string edit1;
    std::string edit3;
    // Holds the whole call, so that each row can pick its handler, arguments and any register it
    // must prepare. It works on the fixture's registers passed in, and runs after Edit1 and Edit3
    // are set.
    std::function<void(Registers&)> handler;
    std::string label5;
    std::string label9;
};

class NegativeResult : public Window, public ::testing::WithParamInterface<NegativeCase> {};

// A result a handler computes is never shown as a negative number.
TEST_P(NegativeResult, ShowsErrore) {
    const NegativeCase& c = GetParam();
    edit1.setText(c.edit1);
    edit3.setText(c.edit3);
    c.handler(r);
    EXPECT_EQ(label5.text(), c.label5);
    EXPECT_EQ(label9.text(), c.label9);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, NegativeResult,
    ::testing::Values(
        // -500 kbit/s with 256 kbit/s audio: -329.59 + 168.75 = -160.84.
        NegativeCase{"AudioRowWithNegativeDataRate", "90", "-500",
                     [](Registers& r) { engine::ComboBox3Change(r, kOn, 1); }, "666", "Errore"},
        NegativeCase{"SwitchOnWithNegativeDataRate", "90", "-500",
                     [](Registers& r) { engine::CheckBox1Click(r, kOn, 1); }, "666", "Errore"},
        NegativeCase{"LengthChangeWithNegativeDataRate", "90", "-500",
                     [](Registers& r) {
                         // Edit1Change uses the audio rate found in Label13 and does not convert
                         // it, so the KB/s value has to be put there first. 32 x 5400 / 1024 =
                         // 168.75 gives the same -160.84 as above.
                         r.Label13.setText("32");
                         engine::Edit1Change(r, kOn, 0);
                     },
                     "666", "Errore"},
        NegativeCase{"DataRateWithNegativeLength", "-90", "1000",
                     [](Registers& r) {
                         // Edit3Change guards the data rate, not the length, so "-90" is computed
                         // with: -659.18 - 210.94 = -870.12.
                         r.Label13.setText("40");
                         engine::Edit3Change(r);
                     },
                     "666", "Errore"},
        NegativeCase{"SwitchOffAtLongestFilm", "999", "0",
                     [](Registers& r) { engine::CheckBox1Click(r, kOff, 0); }, "Errore", "0"},
        NegativeCase{"AudioRowAtLongestFilm", "999", "0",
                     [](Registers& r) { engine::ComboBox3Change(r, kOff, 0); }, "Errore", "0"},
        NegativeCase{"RadioButtonAtLongFilm", "300", "0",
                     [](Registers& r) { engine::RadioButtonClick(r, 0, true, 0); }, "Errore", "0"}),
    [](const auto& info) { return info.param.name; });

// Label5 is tested where the handler ends with the bit-rate result test even
// though it did not recompute it; elsewhere a stale negative text stays.
struct StaleRateCase {
    std::string name;
    // Must pass the guard where Edit3Change runs: "0" would give Label9 "0" and not show that the
    // size was recomputed.
    std::string edit3;
    std::function<void(Registers&)> handler;
    std::string label5;
    std::string label9;
};

class StaleBitRate : public Window, public ::testing::WithParamInterface<StaleRateCase> {};

TEST_P(StaleBitRate, TestedOnlyWhereTheHandlerSaysSo) {
    const StaleRateCase& c = GetParam();
    label13.setText("40");  // KB/s, as while the disk-space function is on
    // A planted text that these handlers do not compute: "Errore" afterwards means that the
    // handler ran the result test, "-3" that it did not.
    label5.setText("-3");
    edit3.setText(c.edit3);
    c.handler(r);
    EXPECT_EQ(label5.text(), c.label5);
    EXPECT_EQ(label9.text(), c.label9);  // the file size was recomputed
}

// The size of 210 is the audio alone, 40 x 5400 / 1024 = 210.94, since Edit3 "0" adds no video.
INSTANTIATE_TEST_SUITE_P(
    DiskSpaceOn, StaleBitRate,
    ::testing::Values(
        StaleRateCase{"Edit1ChangeTestsIt", "0", [](Registers& r) { engine::Edit1Change(r, kOn, 0); }, "Errore",
                      "210"},
        StaleRateCase{"ComboBox3ChangeTestsIt", "0", [](Registers& r) { engine::ComboBox3Change(r, kOn, 0); },
                      "Errore", "210"},
        StaleRateCase{"CheckBox1ClickLeavesIt", "0", [](Registers& r) { engine::CheckBox1Click(r, kOn, 0); },
                      "-3", "210"},
        // 10 x 5400 / 1024 / 8 + 210.9375 = 217.53
        StaleRateCase{"Edit3ChangeLeavesIt", "10", [](Registers& r) { engine::Edit3Change(r); }, "-3", "217"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
