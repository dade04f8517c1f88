// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Velorata calculation engine: text registers, number rules, the disc and
// audio rate tables, and the register-level bodies of the computing handlers.
//
// Plain C++: this library must never include or link Qt. The window layer
// adapts its controls to TextRegister and calls the handler bodies below.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// ---------------------------------------------------------------- errors

// Base of every error a handler can raise. The window's error display shows
// message() followed by a full stop.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
};

// A register text that is not a number (or whose value cannot be represented).
class EVariantError : public Exception {
public:
    EVariantError() : Exception("Invalid variant type conversion") {}
};

// A division whose divisor is zero (+0 or -0). Never yields an infinity.
class EZeroDivide : public Exception {
public:
    EZeroDivide() : Exception("Floating point division by zero") {}
};

// ---------------------------------------------------------------- registers

// A control whose text is one working value. Texts are byte strings (UTF-8 as
// the window hands them over); every comparison on them is byte-wise.
class TextRegister {
public:
    virtual ~TextRegister() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
};

// A register that is just a string: for tests and for tools without a window.
class StringRegister : public TextRegister {
public:
    StringRegister() = default;
    explicit StringRegister(std::string initial) : value_(std::move(initial)) {}
    std::string text() const override { return value_; }
    void setText(const std::string& text) override { value_ = text; }

private:
    std::string value_;
};

// The seven registers the handlers read and write, by their control names.
struct Registers {
    TextRegister& Edit1;    // length, minutes
    TextRegister& Edit2;    // capacity, kilobits (1 MB = 8192 kbit)
    TextRegister& Edit3;    // video data rate, kbit/s
    TextRegister& Label5;   // bit-rate result, kbit/s
    TextRegister& Label9;   // disk-space result, MB
    TextRegister& Label11;  // audio size, MB, unrounded
    TextRegister& Label13;  // audio rate: kbit/s (disk space off) or KB/s (on)
};

// The registers' texts before the window starts (before FormCreate), as the
// form design leaves them, by what each register holds. The window, the page
// and velorata-calc all start from these.
struct StartTexts {
    const char* length;     // Edit1
    const char* capacity;   // Edit2
    const char* dataRate;   // Edit3
    const char* bitRate;    // Label5
    const char* fileSize;   // Label9
    const char* audioSize;  // Label11
    const char* audioRate;  // Label13: the design's own caption until FormCreate
};
inline constexpr StartTexts kStartTexts{"90", "", "0", "0", "0", "", "Label13"};

// ---------------------------------------------------------------- number rules

// The decimal separator used by both text<->number directions. By default it
// is read from the user's locale (LC_ALL, then LC_NUMERIC, then LANG) at each
// conversion; a test or tool may pin it.
char decimalSeparator();
void setDecimalSeparatorOverride(std::optional<char> separator);

// Separator for a POSIX locale name such as "it_IT.UTF-8", "C" or "".
char decimalSeparatorForLocale(std::string_view localeName);

// Optional "-", one or more digits, optionally the separator and one or more
// digits. Anything else (the empty text included) raises EVariantError.
double numberOfText(const std::string& text);

// Greatest whole number not above value, in plain decimal; zero is "0".
std::string flooredText(double value);

// Plain decimal, at most 15 significant digits, no exponent, no grouping,
// trailing zeros dropped, the locale's separator.
std::string unroundedText(double value);

// Byte-wise order on unsigned bytes; a proper prefix sorts first.
bool sortsBefore(std::string_view a, std::string_view b);
bool sortsAtOrAfter(std::string_view a, std::string_view b);

// An operand of the engine arithmetic: a register text converted when the
// operation runs, a constant, or the double result of an earlier operation.
class Operand {
public:
    Operand(double value) : value_(value) {}                    // NOLINT: implicit by design
    Operand(int constant) : value_(static_cast<double>(constant)) {}  // NOLINT
    Operand(const TextRegister& reg) : reg_(&reg) {}            // NOLINT
    double value() const;

private:
    const TextRegister* reg_ = nullptr;
    double value_ = 0.0;
};

// Left operand converted before the right one. A result that overflows the
// double range raises EVariantError; a zero divisor raises EZeroDivide.
double mul(const Operand& a, const Operand& b);
double div(const Operand& a, const Operand& b);
double sub(const Operand& a, const Operand& b);
double add(const Operand& a, const Operand& b);

// ---------------------------------------------------------------- tables

inline constexpr int kDiscCount = 4;
inline constexpr int kAudioRowCount = 19;

struct DiscSet {
    const char* caption;   // radio button caption
    const char* capacity;  // kilobits, as stored in Edit2
    int megabytes;
};
extern const std::array<DiscSet, kDiscCount> kDiscSets;

struct AudioRow {
    const char* item;   // ComboBox3 item text
    const char* kbits;  // kbit/s value
    const char* kbytes; // KB/s value
};
extern const std::array<AudioRow, kAudioRowCount> kAudioRows;

// The row's KB/s value (disk space on) or kbit/s value (off); nothing for an
// index outside 0..18 (including -1, no row selected).
std::optional<std::string> audioRateLookup(int row, bool diskSpaceOn);

// ---------------------------------------------------------------- computations

// Edit2 / (Edit1 * 60) - Label13, before rounding.
double bitRateValue(Registers& r);
// Label5 := floored(bitRateValue).
void bitRateComputation(Registers& r);
// Label11 := unrounded(Label13 * (Edit1 * 60) / 1024), read back;
// Label9 := floored(Edit3 * (Edit1 * 60) / 1024 / 8 + audio size).
void diskSpaceComputation(Registers& r);
// Input guard: the text may be used (sorts at or after "1").
bool passesInputGuard(const std::string& text);
// Result test: a text sorting before "0" becomes "Errore".
void resultTest(TextRegister& result);

// ---------------------------------------------------------------- handler bodies
// Each takes the window state it reads. checkedDisc is 0..3 for RadioButton1..4
// (-1 none); audioRow is ComboBox3's selected index.

void FormCreateStartTexts(Registers& r);
void FormCreateFirstComputation(Registers& r, bool radioButton1Checked);
void Edit1Change(Registers& r, bool diskSpaceOn, int checkedDisc);
// button is 0..3 for RadioButton1..4; ownChecked tells whether it is checked.
void RadioButtonClick(Registers& r, int button, bool ownChecked, int audioRow);
void ComboBox3Change(Registers& r, bool diskSpaceOn, int audioRow);
// nowChecked is CheckBox1's new state; the window applies the layout.
void CheckBox1Click(Registers& r, bool nowChecked, int audioRow);
void Edit3Change(Registers& r);

}  // namespace engine
