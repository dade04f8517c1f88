// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The cross-check of the native and the WebAssembly builds of the engine:
// the same seeded inputs go through both, and their outputs must match byte
// for byte. Compiled natively into engine_crosscheck and with emcc into the
// cross-check module; both also hold the page's bindings, whose handler
// functions the sessions call.
//
//   crosscheck_numbers(seed, count)   number texts through numberOfText and
//                                     doubles through flooredText,
//                                     unroundedText and exactText
//   crosscheck_session(seed, count)   a random sequence of handler calls over
//                                     the registers, each call's JSON and the
//                                     registers after it
// Each returns its whole output as text; a line starting "!" marks a
// conversion that raised, by the error's message.
//
// The generator uses integer arithmetic only, and draws its numbers one
// statement at a time (the two compilers evaluate the operands of a + in
// different orders), so both builds see the very same inputs.

#include "velorata/calc.h"
#include "velorata/engine.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

extern "C" {
const char* vel_get(const char* reg);
void vel_set(const char* reg, const char* text);
void vel_set_separator(int c);
void vel_reset();
const char* vel_FormCreateStartTexts();
const char* vel_FormCreateFirstComputation(int radioButton1Checked);
const char* vel_Edit1Change(int diskSpaceOn, int checkedDisc);
const char* vel_RadioButtonClick(int button, int ownChecked, int audioRow);
const char* vel_ComboBox3Change(int diskSpaceOn, int audioRow);
const char* vel_CheckBox1Click(int nowChecked, int audioRow);
const char* vel_Edit3Change();
const char* crosscheck_numbers(unsigned seed, int count);
const char* crosscheck_session(unsigned seed, int count);
}

namespace {

// splitmix64: small, and the same numbers on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    bool coin() { return (next() & 1U) != 0; }

private:
    std::uint64_t state_;
};

std::string digits(Random& random, int count, bool leadingZeroAllowed = true) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        char d = static_cast<char>('0' + random.below(10));
        if (i == 0 && !leadingZeroAllowed && d == '0') d = '1';
        out += d;
    }
    return out;
}

char someSeparator(Random& random) { return random.coin() ? '.' : ','; }

// A number text as a user or an earlier result could leave it in a field.
std::string numberText(Random& random) {
    static const char* const kFixed[] = {
        "", "0", "-0", "-0,0", "-0.0", "0,0", "1", "90", "-1", "abc", "1e5", "1E5", "inf", "nan", "0x10",
        " 5", "5 ", "+5", "1,", ",5", ".5", "1.", "--1", "1,2,3", "1.2.3", "Errore", "666", "Label13",
        "0,5", "0.5", "2,5", "2.5", "-2,5", "0,49999999999999994", "0,50000000000000006",
        "4503599627370495,5", "4503599627370496,5", "9007199254740993", "1,7976931348623157e308",
        "179769313486231570000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "00000000",
    };
    const char sep = someSeparator(random);
    std::string text;
    switch (random.below(9)) {
    case 0: text = kFixed[random.below(static_cast<int>(sizeof kFixed / sizeof *kFixed))]; break;
    case 1: text = digits(random, 1 + random.below(6)); break;
    case 2:
        text = digits(random, 1 + random.below(4)) + sep;
        text += digits(random, 1 + random.below(4));
        break;
    case 3:
        text = digits(random, 1 + random.below(40)) + sep;
        text += digits(random, 1 + random.below(60));
        break;
    case 4:  // tiny: around and beyond the smallest doubles
        text = std::string("0") + sep + std::string(static_cast<std::size_t>(280 + random.below(60)), '0');
        text += digits(random, 1 + random.below(20), false);
        break;
    case 5: text = digits(random, 300 + random.below(20), false); break;  // around the largest doubles
    case 6: {  // near a half: the rounding of floored and unrounded texts
        static const char* const kTails[] = {"5", "49999999999999999", "50000000000000001", "4999", "5001"};
        text = digits(random, 1 + random.below(16), false) + sep;
        text += kTails[random.below(5)];
        break;
    }
    case 7: {  // anything a keyboard gives
        static const char kKeys[] = "0123456789.,-e +a";
        const int n = random.below(7);
        for (int i = 0; i < n; ++i) text += kKeys[random.below(static_cast<int>(sizeof kKeys) - 1)];
        break;
    }
    default:
        text = digits(random, 1 + random.below(17), false);
        break;
    }
    if (random.below(4) == 0 && !text.empty() && text.front() != '-') text.insert(0, "-");
    return text;
}

// A double of any kind: every bit pattern, whole numbers, halves, small
// and huge magnitudes.
double someDouble(Random& random) {
    double value = 0.0;
    switch (random.below(5)) {
    case 0: {
        std::uint64_t bits = random.next();
        if ((bits >> 52 & 0x7ffU) == 0x7ffU) bits &= ~(1ULL << 62);  // no infinity or NaN
        std::memcpy(&value, &bits, sizeof value);
        break;
    }
    case 1: {
        const std::uint64_t bits = random.next();
        value = static_cast<double>(static_cast<std::int64_t>(bits >> random.below(64)));
        break;
    }
    case 2: value = static_cast<double>(random.below(1 << 20)) + 0.5; break;
    case 3: {
        const int numerator = random.below(1000000);
        value = static_cast<double>(numerator) / static_cast<double>(1 + random.below(9999));
        break;
    }
    default: value = static_cast<double>(random.next() >> 11) * 0x1p-53 * 1e6; break;
    }
    return random.coin() ? -value : value;
}

std::string bitsOf(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char out[24];
    std::snprintf(out, sizeof out, "%016" PRIx64, bits);
    return out;
}

template <class Conversion>
void appendConversion(std::string& out, Conversion&& conversion) {
    out += " | ";
    try {
        out += conversion();
    } catch (const engine::Exception& e) {
        out += "!" + e.message();
    }
}

void appendTexts(std::string& out, double value) {
    appendConversion(out, [&] { return engine::flooredText(value); });
    appendConversion(out, [&] { return engine::unroundedText(value); });
    appendConversion(out, [&] { return engine::calc::exactText(value); });
}

void appendRegisters(std::string& out) {
    for (const char* reg : {"Edit1", "Edit2", "Edit3", "Label5", "Label9", "Label11", "Label13"}) {
        out += ' ';
        out += reg;
        out += "=[";
        out += vel_get(reg);
        out += ']';
    }
    out += '\n';
}

}  // namespace

extern "C" const char* crosscheck_numbers(unsigned seed, int count) {
    static std::string out;
    out.clear();
    Random random(seed);
    for (int i = 0; i < count; ++i) {
        const char separator = someSeparator(random);
        engine::setDecimalSeparatorOverride(separator);
        const std::string text = numberText(random);
        out += separator;
        out += " T " + text;
        try {
            const double value = engine::numberOfText(text);
            out += " | " + bitsOf(value);
            appendTexts(out, value);
        } catch (const engine::Exception& e) {
            out += " | !" + e.message();
        }
        out += '\n';

        const double value = someDouble(random);
        out += separator;
        out += " D " + bitsOf(value);
        appendTexts(out, value);
        out += '\n';
    }
    engine::setDecimalSeparatorOverride(std::nullopt);
    return out.c_str();
}

// The window's state as the handlers see it; the sequence keeps it as the
// window would after each action.
extern "C" const char* crosscheck_session(unsigned seed, int count) {
    static std::string out;
    out.clear();
    Random random(seed);
    vel_reset();
    vel_set_separator(someSeparator(random));
    bool diskSpaceOn = false;
    int checkedDisc = 0;
    int audioRow = 0;
    out += vel_FormCreateStartTexts();
    out += vel_FormCreateFirstComputation(1);
    appendRegisters(out);
    for (int i = 0; i < count; ++i) {
        const char* result = nullptr;
        switch (random.below(8)) {
        case 0:
        case 1:
            vel_set("Edit1", numberText(random).c_str());
            result = vel_Edit1Change(diskSpaceOn, checkedDisc);
            break;
        case 2: {
            const int button = random.below(4);
            // Leaving a button also reaches its handler, unchecked.
            const bool own = random.below(4) != 0;
            if (own) checkedDisc = button;
            result = vel_RadioButtonClick(button, own, audioRow);
            break;
        }
        case 3:
            audioRow = random.below(20) - 1;  // -1: no row
            result = vel_ComboBox3Change(diskSpaceOn, audioRow);
            break;
        case 4:
            diskSpaceOn = !diskSpaceOn;
            result = vel_CheckBox1Click(diskSpaceOn, audioRow);
            break;
        case 5:
            vel_set("Edit3", numberText(random).c_str());
            result = vel_Edit3Change();
            break;
        case 6:  // what a pasted capacity or a start-up leaves in a register
        {
            const char* reg = random.coin() ? "Edit2" : "Label13";
            vel_set(reg, numberText(random).c_str());
        }
            result = "set";
            break;
        default:
            vel_set_separator(someSeparator(random));
            result = "separator";
            break;
        }
        out += result;
        appendRegisters(out);
    }
    return out.c_str();
}
