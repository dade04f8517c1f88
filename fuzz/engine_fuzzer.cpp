// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Coverage-guided fuzzer over the engine's number rules and its register-level
// handler bodies. One input is a short program: a decimal separator, then up
// to kMaxSteps steps, each a register write, a handler call with arbitrary
// window state, or a check of the number rules on an arbitrary double or on
// the texts in the registers. Every violated property aborts with a message.
//
// Independent references keep the checks from restating the engine:
// glibc's strtod for the number of a text, printf for the 15-digit rounding,
// memcmp-style unsigned comparison for the text order.
//
// With VELORATA_FUZZ_TRACE set in the environment the decoded program is
// printed to stderr as C++ statements on a `Registers r` built from seven
// StringRegisters (edit1 ... label13), ready to paste into a unit test.

#include <fuzzer/FuzzedDataProvider.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "velorata/engine.h"

namespace {

constexpr std::size_t kMaxText = 64 * 1024;  // bytes in one register text
constexpr int kMaxSteps = 64;

bool g_trace = false;

// ---------------------------------------------------------------- reporting

// Shows any byte string as a C++ expression of type std::string: octal
// escapes (never greedy past three digits), runs of one byte folded.
std::string cppLiteral(const std::string& s) {
    std::string out;
    std::string chunk;
    auto flushChunk = [&] {
        if (chunk.empty()) return;
        if (!out.empty()) out += " + ";
        out += '"' + chunk + "\"s";
        chunk.clear();
    };
    auto escaped = [](unsigned char c) {
        if (c == '\\') return std::string("\\\\");
        if (c == '"') return std::string("\\\"");
        if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\%03o", c);
        return std::string(buf);
    };
    for (std::size_t i = 0; i < s.size();) {
        std::size_t j = i;
        while (j < s.size() && s[j] == s[i]) ++j;
        if (j - i >= 8) {
            flushChunk();
            if (!out.empty()) out += " + ";
            std::string ch = escaped(static_cast<unsigned char>(s[i]));
            if (ch == "'") ch = "\\'";
            if (ch == "\\\"") ch = "\"";
            out += "std::string(" + std::to_string(j - i) + ", '" + ch + "')";
        } else {
            for (std::size_t k = i; k < j; ++k) chunk += escaped(static_cast<unsigned char>(s[k]));
        }
        i = j;
    }
    flushChunk();
    return out.empty() ? std::string("\"\"s") : out;
}

void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void trace(const char* format, ...) {
    if (!g_trace) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

[[noreturn]] void violation(const std::string& what) {
    std::fprintf(stderr, "\n==== engine property violated: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

std::string quoted(const std::string& s) {
    // Long texts are cut in the message; the input file reproduces them.
    return s.size() <= 200 ? cppLiteral(s)
                           : cppLiteral(s.substr(0, 200)) + " ... (" + std::to_string(s.size()) + " bytes)";
}

// ---------------------------------------------------------------- errors

enum class Outcome { Value, ConversionError, ZeroDivide };

const char* outcomeName(Outcome o) {
    switch (o) {
        case Outcome::Value: return "no error";
        case Outcome::ConversionError: return "EVariantError";
        case Outcome::ZeroDivide: return "EZeroDivide";
    }
    return "?";
}

// Runs f; only the two engine errors, of exactly their class and with exactly
// their message, may come out of it.
template <typename F>
Outcome guarded(const std::string& where, F&& f) {
    try {
        f();
        return Outcome::Value;
    } catch (const engine::EVariantError& e) {
        if (typeid(e) != typeid(engine::EVariantError) || std::strcmp(e.what(), "Invalid variant type conversion") != 0)
            violation(where + ": conversion error of class " + typeid(e).name() + " with message \"" + e.what() + "\"");
        return Outcome::ConversionError;
    } catch (const engine::EZeroDivide& e) {
        if (typeid(e) != typeid(engine::EZeroDivide) || std::strcmp(e.what(), "Floating point division by zero") != 0)
            violation(where + ": division error of class " + typeid(e).name() + " with message \"" + e.what() + "\"");
        return Outcome::ZeroDivide;
    } catch (const std::exception& e) {
        violation(where + ": " + typeid(e).name() + " escaped: " + e.what());
    } catch (...) {
        violation(where + ": a non-standard exception escaped");
    }
}

// ---------------------------------------------------------------- references

locale_t cLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// -?digits(sep digits)? exactly, as the number of a text accepts it.
bool isNumberForm(const std::string& t, char sep) {
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    const std::size_t intStart = i;
    while (i < t.size() && isDigit(t[i])) ++i;
    if (i == intStart) return false;
    if (i < t.size() && t[i] == sep) {
        const std::size_t fracStart = ++i;
        while (i < t.size() && isDigit(t[i])) ++i;
        if (i == fracStart) return false;
    }
    return i == t.size();
}

// What the number of a text must give: the nearest double, or nothing where
// the text is not a number or its value overflows or underflows to zero.
std::optional<double> referenceNumber(const std::string& text, char sep) {
    if (!isNumberForm(text, sep)) return std::nullopt;
    std::string plain = text;
    std::replace(plain.begin(), plain.end(), sep, '.');
    errno = 0;
    char* end = nullptr;
    const double v = strtod_l(plain.c_str(), &end, cLocale());
    const int err = errno;
    if (end != plain.c_str() + plain.size()) violation("reference parser stopped early on " + quoted(text));
    if (std::isinf(v)) return std::nullopt;
    if (v == 0.0 && err == ERANGE) return std::nullopt;  // non-zero text, rounds to zero
    return v;                                            // a subnormal result comes with ERANGE but is a value
}

double plainValue(const std::string& text, char sep) {
    std::string plain = text;
    std::replace(plain.begin(), plain.end(), sep, '.');
    return strtod_l(plain.c_str(), nullptr, cLocale());
}

// Significant digits of the shortest text that reads back to d.
int shortestDigits(double d) {
    char buf[64];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    if (ec != std::errc()) violation("to_chars failed");
    int digits = 0;
    for (const char* p = buf; p != ptr && *p != 'e'; ++p) digits += isDigit(*p) ? 1 : 0;
    return digits;
}

bool isFlooredText(const std::string& s) {
    if (s == "0") return true;
    std::size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
    if (i >= s.size() || s[i] < '1' || s[i] > '9') return false;  // no "-0", no leading zero
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(i), s.end(), isDigit);
}

// Plain decimal, no leading zeros, no trailing zeros after the separator,
// at most 15 significant digits, never "-0".
bool isUnroundedText(const std::string& s, char sep) {
    if (!isNumberForm(s, sep)) return false;
    const std::size_t i = (s[0] == '-') ? 1 : 0;
    const std::size_t sepAt = s.find(sep);
    const std::size_t intEnd = sepAt == std::string::npos ? s.size() : sepAt;
    if (intEnd - i > 1 && s[i] == '0') return false;
    if (sepAt != std::string::npos && s.back() == '0') return false;
    std::string digits;
    for (char c : s)
        if (isDigit(c)) digits.push_back(c);
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) return s == "0";
    digits = digits.substr(first);
    while (digits.back() == '0') digits.pop_back();
    return digits.size() <= 15;
}

// ---------------------------------------------------------------- number rules

void checkTextsOfDouble(double d, char sep) {
    char dbuf[64];
    std::snprintf(dbuf, sizeof dbuf, "%a", d);
    const std::string of = std::string(" of ") + dbuf;

    if (!std::isfinite(d)) {
        if (guarded("flooredText" + of, [&] { engine::flooredText(d); }) != Outcome::ConversionError)
            violation("flooredText" + of + " did not raise the conversion error");
        if (guarded("unroundedText" + of, [&] { engine::unroundedText(d); }) != Outcome::ConversionError)
            violation("unroundedText" + of + " did not raise the conversion error");
        return;
    }

    std::string floored;
    if (guarded("flooredText" + of, [&] { floored = engine::flooredText(d); }) != Outcome::Value)
        violation("flooredText" + of + " raised an error on a finite value");
    if (!isFlooredText(floored)) violation("flooredText" + of + " gave " + quoted(floored));
    if (plainValue(floored, '.') != std::floor(d))
        violation("flooredText" + of + " gave " + quoted(floored) + ", not the value rounded down");

    std::string unrounded;
    if (guarded("unroundedText" + of, [&] { unrounded = engine::unroundedText(d); }) != Outcome::Value)
        violation("unroundedText" + of + " raised an error on a finite value");
    if (!isUnroundedText(unrounded, sep))
        violation("unroundedText" + of + " gave " + quoted(unrounded) + " with separator '" + sep + "'");
    bool beyondRange = false;
    if (d != 0.0) {
        char pbuf[64];
        std::snprintf(pbuf, sizeof pbuf, "%.14e", d);  // correctly rounded to 15 significant digits
        const double rounded = strtod_l(pbuf, nullptr, cLocale());
        if (plainValue(unrounded, sep) != rounded)
            violation("unroundedText" + of + " gave " + quoted(unrounded) + ", printf rounds to " + pbuf);
        beyondRange = std::isinf(rounded);
    } else if (unrounded != "0") {
        violation("unroundedText of zero gave " + quoted(unrounded));
    }

    double back = 0.0;
    const Outcome readBack =
        guarded("reading back " + quoted(unrounded), [&] { back = engine::numberOfText(unrounded); });
    // Within half a unit of the 15th digit of the largest double, the text
    // rounds up past it: reading that back is an overflow, a conversion error.
    if (beyondRange) {
        if (readBack != Outcome::ConversionError)
            violation("unroundedText" + of + " gave " + quoted(unrounded) +
                      ", beyond the largest double, yet it read back");
        return;
    }
    if (readBack != Outcome::Value)
        violation("unroundedText" + of + " gave " + quoted(unrounded) + ", which does not read back");
    if (shortestDigits(d) <= 15) {
        if (back != d)
            violation("unroundedText" + of + " gave " + quoted(unrounded) + ", which reads back to another value");
    } else {
        std::string again;
        guarded("unroundedText of a read-back", [&] { again = engine::unroundedText(back); });
        if (again != unrounded)
            violation("unroundedText" + of + " gave " + quoted(unrounded) + " but its read-back gives " +
                      quoted(again));
    }
}

// The number of a text under both separators, against the reference; every
// accepted value then goes through the number -> text rules.
void checkNumberOfText(const std::string& text, char activeSep) {
    // A text with neither separator reads the same under both: check it once,
    // under the active one, to keep long digit strings cheap.
    const bool both = text.find_first_of(".,") != std::string::npos;
    for (char sep : {'.', ','}) {
        if (!both && sep != activeSep) continue;
        engine::setDecimalSeparatorOverride(sep);
        const std::optional<double> expected = referenceNumber(text, sep);
        double value = 0.0;
        const Outcome o = guarded("numberOfText(" + quoted(text) + ")", [&] { value = engine::numberOfText(text); });
        const std::string where = "numberOfText(" + quoted(text) + ") with separator '" + sep + "'";
        if (o == Outcome::ZeroDivide) violation(where + " raised the division error");
        if (!expected) {
            if (o != Outcome::ConversionError) violation(where + " accepted a text that is not a representable number");
            continue;
        }
        if (o != Outcome::Value) violation(where + " rejected a number");
        if (!std::isfinite(value)) violation(where + " gave a non-finite value");
        if (value != *expected || std::signbit(value) != std::signbit(*expected)) {
            char buf[96];
            std::snprintf(buf, sizeof buf, " gave %a, nearest is %a", value, *expected);
            violation(where + buf);
        }
        checkTextsOfDouble(value, sep);
    }
    engine::setDecimalSeparatorOverride(activeSep);
}

// The byte-wise order: a strict total order on unsigned bytes, the two tests
// complementary, the guard and the result test as their first-byte rules.
// char_traits<char> compares as unsigned char, like memcmp.
bool referenceBefore(const std::string& a, const std::string& b) { return a.compare(b) < 0; }

void checkOrder(const std::string& a, const std::string& b, const std::string& c) {
    const std::array<const std::string*, 3> texts = {&a, &b, &c};
    std::array<std::array<bool, 3>, 3> before{};  // before[i][j]: texts[i] sorts before texts[j]
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string& x = *texts[i];
        const bool guardHolds = !x.empty() && static_cast<unsigned char>(x[0]) >= '1';
        if (engine::passesInputGuard(x) != guardHolds) violation("input guard wrong on " + quoted(x));
        const bool beforeZero = x.empty() || static_cast<unsigned char>(x[0]) < '0';
        if (engine::sortsBefore(x, "0") != beforeZero) violation("result test wrong on " + quoted(x));
        for (std::size_t j = 0; j < 3; ++j) {
            const std::string& y = *texts[j];
            before[i][j] = engine::sortsBefore(x, y);
            if (before[i][j] == engine::sortsAtOrAfter(x, y))
                violation("sortsBefore and sortsAtOrAfter agree on " + quoted(x) + ", " + quoted(y));
            if (before[i][j] != referenceBefore(x, y))
                violation("sortsBefore wrong on " + quoted(x) + ", " + quoted(y));
        }
    }
    // A strict total order: irreflexive, asymmetric, no ties between
    // different texts, transitive.
    for (std::size_t i = 0; i < 3; ++i) {
        if (before[i][i]) violation("a text sorts before itself: " + quoted(*texts[i]));
        for (std::size_t j = 0; j < 3; ++j) {
            if (before[i][j] && before[j][i]) violation("order not asymmetric");
            if (!before[i][j] && !before[j][i] && *texts[i] != *texts[j]) violation("two different texts tie");
            for (std::size_t k = 0; k < 3; ++k)
                if (before[i][j] && before[j][k] && !before[i][k])
                    violation("order not transitive on " + quoted(*texts[i]) + ", " + quoted(*texts[j]) + ", " +
                              quoted(*texts[k]));
        }
    }
}

// ---------------------------------------------------------------- texts

const std::vector<std::string>& dictionary() {
    using namespace std::string_literals;
    static const std::vector<std::string> words = [] {
        std::vector<std::string> w = {
            "",
            "0",
            "00",
            "-0",
            "1",
            "5",
            "-5",
            "05",
            " 9",
            "9 ",
            "+5",
            "90",
            "120",
            "300",
            "999",
            "1000",
            "10000",
            "-500",
            "-90",
            "1a",
            "abc",
            "Errore",
            "Label13",
            "0.5",
            "0,5",
            "-0,5",
            "-0.5",
            "1e3",
            "inf",
            "nan",
            "0x10",
            "1.2.3",
            "1,000",
            "5.",
            ".5",
            "-",
            "17.06666666666666",
            "210.9375",
            "210,9375",
            "2341.40625",
            "9007199254740993",
            "\xC3\xA8",
            "1\0"s
            "2",
            "\xFF",
            "0.0000001",
            "0,0000001",
        };
        for (const auto& disc : engine::kDiscSets) w.emplace_back(disc.capacity);
        for (const auto& row : engine::kAudioRows) {
            w.emplace_back(row.kbits);
            w.emplace_back(row.kbytes);
        }
        w.push_back("1" + std::string(308, '0'));                         // just below the largest double
        w.push_back("2" + std::string(308, '0'));                         // above it
        w.push_back("0." + std::string(323, '0') + "5");                  // smallest subnormal
        w.push_back("0." + std::string(323, '0') + "2");                  // rounds to zero
        w.push_back("0." + std::string(307, '0') + "22250738585072014");  // smallest normal
        w.push_back(std::string(kMaxText, '9'));
        return w;
    }();
    return words;
}

enum TextKind : std::uint8_t { kLiteral, kDictionary, kRepeated, kOfDouble, kTextKinds };

// A register text from the input. Repeated texts reach 64 KiB from a few
// input bytes.
std::string consumeText(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<std::uint8_t>(0, kTextKinds - 1)) {
        case kLiteral: return in.ConsumeRandomLengthString(kMaxText);
        case kDictionary: {
            const auto& words = dictionary();
            return words[in.ConsumeIntegralInRange<std::size_t>(0, words.size() - 1)];
        }
        case kRepeated: {
            std::string text = in.ConsumeRandomLengthString(64);
            const std::string unit = in.ConsumeRandomLengthString(16);
            const std::string suffix = in.ConsumeRandomLengthString(64);
            // Magnitude first, so short and long repeats are equally likely.
            const auto bits = in.ConsumeIntegralInRange<std::uint8_t>(0, 16);
            const auto count = in.ConsumeIntegralInRange<std::uint32_t>(0, 1u << bits);
            for (std::uint32_t i = 0; i < count && !unit.empty() && text.size() + unit.size() <= kMaxText; ++i)
                text += unit;
            return text + suffix;
        }
        default: {
            // A number text of any magnitude, in the active separator.
            const double d = std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>());
            std::string text;
            if (std::isfinite(d)) guarded("unroundedText for a text", [&] { text = engine::unroundedText(d); });
            return text;
        }
    }
}

// ---------------------------------------------------------------- the window

constexpr int kRegisterCount = 7;
enum Reg { kEdit1, kEdit2, kEdit3, kLabel5, kLabel9, kLabel11, kLabel13 };
constexpr const char* kRegisterNames[kRegisterCount] = {"edit1",  "edit2",   "edit3",  "label5",
                                                        "label9", "label11", "label13"};

using Texts = std::array<std::string, kRegisterCount>;

struct Window {
    // The form design's texts.
    std::array<engine::StringRegister, kRegisterCount> reg{
        engine::StringRegister("90"),     engine::StringRegister(""),  engine::StringRegister("0"),
        engine::StringRegister("0"),      engine::StringRegister("0"), engine::StringRegister(""),
        engine::StringRegister("Label13")};
    engine::Registers r{reg[kEdit1],  reg[kEdit2],   reg[kEdit3],  reg[kLabel5],
                        reg[kLabel9], reg[kLabel11], reg[kLabel13]};

    Texts texts() const {
        Texts t;
        for (int i = 0; i < kRegisterCount; ++i)
            t[static_cast<std::size_t>(i)] = reg[static_cast<std::size_t>(i)].text();
        return t;
    }
};

bool isCapacity(const std::string& s) {
    return std::any_of(engine::kDiscSets.begin(), engine::kDiscSets.end(),
                       [&](const engine::DiscSet& d) { return s == d.capacity; });
}

bool isAudioValue(const std::string& s) {
    return std::any_of(engine::kAudioRows.begin(), engine::kAudioRows.end(),
                       [&](const engine::AudioRow& row) { return s == row.kbits || s == row.kbytes; });
}

// The result tests a handler ends with. Only these turn a result label into
// "Errore", and after them the label holds no text that sorts before "0".
// A computed result is never left negative: every handler that computes the
// bit rate or the file size tests it (switching the function included), and
// Edit1Change and ComboBox3Change test the bit rate even while the file size
// is active. The create steps test nothing.
struct ResultTests {
    bool label5 = false;
    bool label9 = false;
};

// Calls one handler body and checks what it may have written.
template <typename F>
void runHandler(Window& w, char sep, const std::string& call, ResultTests tests, F&& handler) {
    const Texts before = w.texts();
    const Outcome outcome = guarded(call, handler);
    const Texts after = w.texts();
    trace("%s;  // %s\n", call.c_str(), outcomeName(outcome));

    auto changed = [&](Reg i) { return after[i] != before[i]; };
    auto fail = [&](Reg i, const char* rule) {
        violation(call + " (" + outcomeName(outcome) + ") wrote " + quoted(after[i]) + " to " + kRegisterNames[i] +
                  " (was " + quoted(before[i]) + "): " + rule);
    };

    if (changed(kEdit1)) fail(kEdit1, "the user's input is never written");
    if (changed(kEdit3)) fail(kEdit3, "the user's input is never written");
    if (changed(kEdit2) && !isCapacity(after[kEdit2])) fail(kEdit2, "not a capacity text");
    if (changed(kLabel13) && !isAudioValue(after[kLabel13])) fail(kLabel13, "not an audio table value");
    if (changed(kLabel11) && !isUnroundedText(after[kLabel11], sep)) fail(kLabel11, "not an unrounded text");
    for (Reg result : {kLabel5, kLabel9}) {
        if (!changed(result)) continue;
        if (outcome != Outcome::Value) fail(result, "a failing handler changes no result");
        if (!isFlooredText(after[result]) && after[result] != "Errore") fail(result, "not a floored text or Errore");
    }
    if (changed(kLabel5) && after[kLabel5] == "Errore" && !tests.label5)
        fail(kLabel5, "this handler does not test the bit rate");
    if (changed(kLabel9) && after[kLabel9] == "Errore" && !tests.label9)
        fail(kLabel9, "this handler does not test the file size");
    if (outcome == Outcome::Value) {
        if (tests.label5 && engine::sortsBefore(after[kLabel5], "0")) fail(kLabel5, "left untested");
        if (tests.label9 && engine::sortsBefore(after[kLabel9], "0")) fail(kLabel9, "left untested");
    }
}

std::string boolText(bool b) { return b ? "true" : "false"; }

enum Step : std::uint8_t {
    kSetText,
    kFormCreate,
    kEdit1Change,
    kRadioButtonClick,
    kComboBox3Change,
    kCheckBox1Click,
    kEdit3Change,
    kDoubleRules,
    kArithmetic,
    kOrder,
    kStepKinds
};

void arithmetic(FuzzedDataProvider& in) {
    const int op = in.ConsumeIntegralInRange(0, 3);
    const double a = std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>());
    const double b = std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>());
    trace("// arithmetic %s on %a, %a\n", op == 0 ? "mul" : op == 1 ? "div" : op == 2 ? "sub" : "add", a, b);
    double got = 0.0;
    const Outcome o = guarded("engine arithmetic", [&] {
        switch (op) {
            case 0: got = engine::mul(a, b); break;
            case 1: got = engine::div(a, b); break;
            case 2: got = engine::sub(a, b); break;
            default: got = engine::add(a, b); break;
        }
    });
    const double exact = op == 0 ? a * b : op == 1 ? a / b : op == 2 ? a - b : a + b;
    Outcome expected = Outcome::Value;
    if (op == 1 && b == 0.0 && !std::isnan(a))
        expected = Outcome::ZeroDivide;
    else if (!std::isfinite(exact))
        expected = Outcome::ConversionError;
    // A NaN dividend over a zero divisor may report either error.
    const bool nanOverZero = op == 1 && b == 0.0 && std::isnan(a);
    if (nanOverZero ? o == Outcome::Value : o != expected) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "arithmetic %d on %a, %a: %s, expected %s", op, a, b, outcomeName(o),
                      outcomeName(expected));
        violation(buf);
    }
    if (o == Outcome::Value && std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(exact)) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "arithmetic %d on %a, %a gave %a, not %a", op, a, b, got, exact);
        violation(buf);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_trace = std::getenv("VELORATA_FUZZ_TRACE") != nullptr;
    dictionary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const char sep = in.ConsumeBool() ? ',' : '.';
    engine::setDecimalSeparatorOverride(sep);
    trace("engine::setDecimalSeparatorOverride('%c');\n", sep);

    Window w;
    Texts shown = w.texts();  // what the trace has shown so far
    for (int step = 0; step < kMaxSteps && in.remaining_bytes() > 0; ++step) {
        switch (in.ConsumeIntegralInRange<std::uint8_t>(0, kStepKinds - 1)) {
            case kSetText: {
                const auto i = in.ConsumeIntegralInRange<std::size_t>(0, kRegisterCount - 1);
                const std::string text = consumeText(in);
                trace("%s.setText(%s);\n", kRegisterNames[i], cppLiteral(text).c_str());
                w.reg[i].setText(text);
                checkNumberOfText(text, sep);
                break;
            }
            case kFormCreate: {
                const bool radioButton1Checked = in.ConsumeBool();
                runHandler(w, sep, "engine::FormCreateStartTexts(r)", {}, [&] { engine::FormCreateStartTexts(w.r); });
                runHandler(w, sep, "engine::FormCreateFirstComputation(r, " + boolText(radioButton1Checked) + ")", {},
                           [&] { engine::FormCreateFirstComputation(w.r, radioButton1Checked); });
                break;
            }
            case kEdit1Change: {
                const bool on = in.ConsumeBool();
                const int disc = in.ConsumeIntegralInRange(-1, 4);
                runHandler(w, sep, "engine::Edit1Change(r, " + boolText(on) + ", " + std::to_string(disc) + ")",
                           {true, on}, [&] { engine::Edit1Change(w.r, on, disc); });
                break;
            }
            case kRadioButtonClick: {
                const int button = in.ConsumeIntegralInRange(0, 3);
                const bool own = in.ConsumeBool();
                const int row = in.ConsumeIntegralInRange(-2, 20);
                runHandler(w, sep,
                           "engine::RadioButtonClick(r, " + std::to_string(button) + ", " + boolText(own) + ", " +
                               std::to_string(row) + ")",
                           {true, false}, [&] { engine::RadioButtonClick(w.r, button, own, row); });
                break;
            }
            case kComboBox3Change: {
                const bool on = in.ConsumeBool();
                const int row = in.ConsumeIntegralInRange(-2, 20);
                runHandler(w, sep, "engine::ComboBox3Change(r, " + boolText(on) + ", " + std::to_string(row) + ")",
                           {true, on}, [&] { engine::ComboBox3Change(w.r, on, row); });
                break;
            }
            case kCheckBox1Click: {
                const bool now = in.ConsumeBool();
                const int row = in.ConsumeIntegralInRange(-2, 20);
                runHandler(w, sep, "engine::CheckBox1Click(r, " + boolText(now) + ", " + std::to_string(row) + ")",
                           {!now, now}, [&] { engine::CheckBox1Click(w.r, now, row); });
                break;
            }
            case kEdit3Change:
                runHandler(w, sep, "engine::Edit3Change(r)", {false, true}, [&] { engine::Edit3Change(w.r); });
                break;
            case kDoubleRules: {
                const double d = std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>());
                trace("// number -> text rules on %a\n", d);
                checkTextsOfDouble(d, sep);
                break;
            }
            case kArithmetic: arithmetic(in); break;
            default: {
                const Texts t = w.texts();
                const auto a = in.ConsumeIntegralInRange<std::size_t>(0, kRegisterCount - 1);
                const auto b = in.ConsumeIntegralInRange<std::size_t>(0, kRegisterCount - 1);
                const auto c = in.ConsumeIntegralInRange<std::size_t>(0, kRegisterCount - 1);
                trace("// text order on %s, %s, %s\n", kRegisterNames[a], kRegisterNames[b], kRegisterNames[c]);
                checkOrder(t[a], t[b], t[c]);
                break;
            }
        }
        if (g_trace) {
            const Texts now = w.texts();
            for (std::size_t i = 0; i < kRegisterCount; ++i)
                if (now[i] != shown[i]) trace("    // now %s = %s\n", kRegisterNames[i], quoted(now[i]).c_str());
            shown = now;
        }
    }
    engine::setDecimalSeparatorOverride(std::nullopt);
    return 0;
}
