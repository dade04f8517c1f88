// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The cross-check of the native and the WebAssembly builds of the engine:
// the same seeded inputs go through both, and their outputs must match byte
// for byte. Compiled natively into engine_crosscheck and with emcc into the
// cross-check module.
//
//   crosscheck_numbers(seed, count)   number texts through numberOfText and
//                                     doubles through flooredText,
//                                     unroundedText and exactText
//   crosscheck_window(seed, count)    "window SEED", then the page's
//                                     start and a random sequence of the
//                                     user's input to the window through the
//                                     page's interface, each with its answer
//   crosscheck_session(seed, count)   "session SEED", then a random sequence
//                                     of handler calls over the seven
//                                     registers, each call's writes and error
//                                     as JSON ({"writes":[[reg,text],...],
//                                     "error":null|message}) and the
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
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern "C" {
const char* crosscheck_numbers(unsigned seed, int count);
const char* crosscheck_session(unsigned seed, int count);
const char* crosscheck_window(unsigned seed, int count);
// The page's interface (web/wasm/bindings.cpp).
const char* vel_start(int separatorChar, const char* remembered);
const char* vel_input(const char* kind, const char* control, int value, const char* text);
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

// A register that logs each write, so the session prints them in order.
class LoggedRegister : public engine::TextRegister {
public:
    LoggedRegister(const char* name, std::string initial, std::vector<std::pair<std::string, std::string>>& log)
        : name_(name), value_(std::move(initial)), log_(log) {}
    std::string text() const override { return value_; }
    void setText(const std::string& text) override {
        value_ = text;
        log_.emplace_back(name_, text);
    }
    void assign(const std::string& text) { value_ = text; }
    const char* name() const { return name_; }

private:
    const char* name_;
    std::string value_;
    std::vector<std::pair<std::string, std::string>>& log_;
};

// The window's seven registers, with the form design's start texts.
struct Window {
    std::vector<std::pair<std::string, std::string>> log;
    LoggedRegister edit1{"Edit1", "90", log}, edit2{"Edit2", "", log}, edit3{"Edit3", "0", log};
    LoggedRegister label5{"Label5", "0", log}, label9{"Label9", "0", log}, label11{"Label11", "", log},
        label13{"Label13", "Label13", log};
    engine::Registers r{edit1, edit2, edit3, label5, label9, label11, label13};

    LoggedRegister* all[7] = {&edit1, &edit2, &edit3, &label5, &label9, &label11, &label13};
    LoggedRegister& find(std::string_view name) {
        for (LoggedRegister* reg : all)
            if (name == reg->name()) return *reg;
        std::abort();
    }
};

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

// Runs one handler body and writes its register writes and its error, if any.
template <class Body>
std::string run(Window& w, Body&& body) {
    w.log.clear();
    std::string error;
    bool failed = false;
    try {
        body(w.r);
    } catch (const engine::Exception& e) {
        failed = true;
        error = e.message();
    }
    std::string result = "{\"writes\":[";
    for (std::size_t i = 0; i < w.log.size(); ++i) {
        if (i > 0) result += ',';
        result += '[';
        appendJsonString(result, w.log[i].first);
        result += ',';
        appendJsonString(result, w.log[i].second);
        result += ']';
    }
    result += "],\"error\":";
    if (failed) appendJsonString(result, error);
    else result += "null";
    result += '}';
    w.log.clear();
    return result;
}

void appendRegisters(std::string& out, const Window& w) {
    for (const LoggedRegister* reg : w.all) {
        out += ' ';
        out += reg->name();
        out += "=[";
        out += reg->text();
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
    Window w;
    out += "session " + std::to_string(seed) + '\n';
    engine::setDecimalSeparatorOverride(someSeparator(random));
    bool diskSpaceOn = false;
    int checkedDisc = 0;
    int audioRow = 0;
    out += run(w, [](engine::Registers& r) { engine::FormCreateStartTexts(r); });
    appendRegisters(out, w);
    out += run(w, [](engine::Registers& r) { engine::FormCreateFirstComputation(r, true); });
    appendRegisters(out, w);
    for (int i = 0; i < count; ++i) {
        std::string result;
        switch (random.below(8)) {
        case 0:
        case 1:
            w.edit1.assign(numberText(random));
            out += "typed";
            appendRegisters(out, w);
            result = run(w, [&](engine::Registers& r) { engine::Edit1Change(r, diskSpaceOn, checkedDisc); });
            break;
        case 2: {
            const int button = random.below(4);
            // Leaving a button also reaches its handler, unchecked.
            const bool own = random.below(4) != 0;
            if (own) checkedDisc = button;
            result = run(w, [&](engine::Registers& r) { engine::RadioButtonClick(r, button, own, audioRow); });
            break;
        }
        case 3:
            audioRow = random.below(20) - 1;  // -1: no row
            result = run(w, [&](engine::Registers& r) { engine::ComboBox3Change(r, diskSpaceOn, audioRow); });
            break;
        case 4:
            diskSpaceOn = !diskSpaceOn;
            result = run(w, [&](engine::Registers& r) { engine::CheckBox1Click(r, diskSpaceOn, audioRow); });
            break;
        case 5:
            w.edit3.assign(numberText(random));
            out += "typed";
            appendRegisters(out, w);
            result = run(w, [](engine::Registers& r) { engine::Edit3Change(r); });
            break;
        case 6:  // what a pasted capacity or a start-up leaves in a register
        {
            const char* reg = random.coin() ? "Edit2" : "Label13";
            w.find(reg).assign(numberText(random));
        }
            result = "set";
            break;
        default:
            engine::setDecimalSeparatorOverride(someSeparator(random));
            result = "separator";
            break;
        }
        out += result;
        appendRegisters(out, w);
    }
    engine::setDecimalSeparatorOverride(std::nullopt);
    return out.c_str();
}

// The whole window, forms and control kit included, as the page drives it:
// what the user can do to it short of ending it, with the pointer over any
// control or none.
extern "C" const char* crosscheck_window(unsigned seed, int count) {
    static const char* const kControls[] = {
        "",          "Edit1",     "Edit3",     "Label5",    "Label9",    "Label16",   "CheckBox1", "GroupBox1",
        "GroupBox2", "GroupBox3", "Image6",    "Memo1",     "Memo3",     "Memo4",     "Memo5",     "ComboBox2",
        "ComboBox3", "RadioButton2", "UpDown1", "Bevel2",   "StatusBar1", "Label10"};
    static const char* const kClicks[] = {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4",
                                          "CheckBox1", "Button2"};
    static std::string out;
    out.clear();
    Random random(seed);
    static const char* const kRecords[] = {"", "it", "en"};
    const char separator = someSeparator(random);
    const char* record = kRecords[random.below(3)];
    out += "window " + std::to_string(seed) + ' ' + separator + ' ' + record + '\n';
    out += vel_start(separator, record);
    out += '\n';
    auto some = [&](const char* const* names, int n) { return names[random.below(n)]; };
    for (int i = 0; i < count; ++i) {
        std::string line;
        const char* answer = nullptr;
        const char* control = some(kControls, static_cast<int>(std::size(kControls)));
        switch (random.below(10)) {
        case 0:
        case 1: {
            const char* edit = random.coin() ? "Edit1" : "Edit3";
            const std::string text = numberText(random);
            line = std::string("type ") + edit + ' ' + text;
            answer = vel_input("type", edit, 0, text.c_str());
            break;
        }
        case 2: {
            const char* name = some(kClicks, static_cast<int>(std::size(kClicks)));
            line = std::string("click ") + name;
            answer = vel_input("click", name, 0, "");
            break;
        }
        case 3: {
            const bool audio = random.coin();
            const int row = audio ? random.below(20) : random.below(2);
            line = std::string("pick ") + (audio ? "ComboBox3 " : "ComboBox2 ") + std::to_string(row);
            answer = vel_input("pick", audio ? "ComboBox3" : "ComboBox2", row, "");
            break;
        }
        case 4: {
            const bool length = random.coin();
            const int delta = random.coin() ? 1 : -1;
            if (random.coin()) {
                line = std::string("arrow ") + (length ? "UpDown1 " : "UpDown2 ") + std::to_string(delta);
                answer = vel_input("arrow", length ? "UpDown1" : "UpDown2", delta, "");
            } else {
                const char* key = delta > 0 ? "ArrowUp" : "ArrowDown";
                line = std::string("key ") + (length ? "Edit1 " : "Edit3 ") + key;
                answer = vel_input("key", length ? "Edit1" : "Edit3", 0, key);
            }
            break;
        }
        case 5:
        case 6: {
            const int button = random.below(3);
            line = std::string("press ") + control + ' ' + std::to_string(button);
            answer = vel_input("press", control, button, "");
            break;
        }
        case 7:
        case 8: {
            const int button = random.below(3);
            line = std::string("release ") + control + ' ' + std::to_string(button);
            answer = vel_input("release", control, button, "");
            break;
        }
        default: {
            const int held = random.below(8);
            line = std::string("move ") + control + ' ' + std::to_string(held);
            answer = vel_input("move", control, held, "");
            break;
        }
        }
        out += line;
        out += '\n';
        out += answer;
        out += '\n';
    }
    return out.c_str();
}
