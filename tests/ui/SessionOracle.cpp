// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SessionOracle.h"

#include <algorithm>
#include <stdexcept>

namespace oracle {

namespace {

// 128-bit integers hold every exact product and quotient below; the
// extension keyword keeps the pedantic build quiet about them.
__extension__ typedef __int128 Int;
__extension__ typedef unsigned __int128 Unsigned;

// ---------------------------------------------------------------- tables

// Disc sets of RadioButton1..4 in MB; the capacity register holds kilobits.
constexpr int kDiscMegabytes[] = {650, 700, 1300, 1400};
constexpr int kKilobitsPerMegabyte = 8192;

// Rows of ComboBox3: kbit/s, and KB/s with the disk-space function on. Rows
// 14 and 15 carry 3 KB/s, as their item texts say; "Senza audio" carries no
// audio in either unit.
struct AudioRow {
    int kbits, kbytes;
};
constexpr AudioRow kAudioRows[] = {
    {320, 40}, {256, 32}, {224, 28}, {192, 24}, {160, 20}, {128, 16}, {112, 14}, {96, 12}, {64, 8}, {56, 7},
    {48, 6},   {40, 5},   {32, 4},   {24, 3},   {20, 3},   {18, 3},   {16, 2},   {8, 1},   {0, 0},
};

// ---------------------------------------------------------------- exact doubles

// An error the window raises, stopping the handler where it occurs.
struct Raised {
    const char* message;
};

// A value outside what this model covers; the session reports it rather than
// guess.
void Require(bool condition) {
    if (!condition) throw std::logic_error("a value beyond the oracle's model");
}

int BitLength(Unsigned x) {
    int n = 0;
    for (; x != 0; x >>= 1) ++n;
    return n;
}

// A double held exactly: mantissa x 2^exponent, |mantissa| < 2^53.
struct Exact {
    Int mantissa = 0;
    int exponent = 0;
};

// The double nearest to num / den x 2^exponent, ties to the even mantissa.
Exact Nearest(Int num, Int den, int exponent) {
    if (den < 0) num = -num, den = -den;
    if (num == 0) return {};
    const bool negative = num < 0;
    Unsigned n = negative ? Unsigned(-num) : Unsigned(num), d = Unsigned(den);
    // Scale the quotient to 54 or 55 bits: 53 kept, at least one to round on.
    const int shift = 54 - (BitLength(n) - BitLength(d));
    if (shift >= 0) {
        Require(BitLength(n) + shift <= 126);
        n <<= shift;
    } else {
        Require(BitLength(d) - shift <= 126);
        d <<= -shift;
    }
    Unsigned q = n / d;
    const bool inexact = n % d != 0;
    const int extra = BitLength(q) - 53;
    const Unsigned dropped = q & ((Unsigned(1) << extra) - 1), half = Unsigned(1) << (extra - 1);
    q >>= extra;
    if (dropped > half || (dropped == half && (inexact || (q & 1) != 0))) ++q;
    int e = exponent - shift + extra;
    if (q >> 53 != 0) q >>= 1, ++e;  // the carry made 2^53, an even number
    Require(e > -900 && e < 900);
    return {negative ? -Int(q) : Int(q), e};
}

Exact Whole(int n) { return {n, 0}; }

Exact Mul(Exact a, Exact b) { return Nearest(a.mantissa * b.mantissa, 1, a.exponent + b.exponent); }

Exact Div(Exact a, Exact b) {
    if (b.mantissa == 0) throw Raised{kDivisionByZero};
    return Nearest(a.mantissa, b.mantissa, a.exponent - b.exponent);
}

Exact Add(Exact a, Exact b) {
    if (a.mantissa == 0) return b;
    if (b.mantissa == 0) return a;
    const int low = std::min(a.exponent, b.exponent);
    Require(std::max(a.exponent, b.exponent) - low <= 70);
    return Nearest(a.mantissa * (Int(1) << (a.exponent - low)) + b.mantissa * (Int(1) << (b.exponent - low)), 1, low);
}

Exact Sub(Exact a, Exact b) { return Add(a, {-b.mantissa, b.exponent}); }

// ---------------------------------------------------------------- texts

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number is an optional "-", digits, and optionally a point and digits.
Exact NumberOf(const std::string& text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    Int digits = 0;
    int count = 0, decimals = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i])) {
            Require(++count <= 36);
            digits = digits * 10 + (text[i] - '0');
            if (point) ++decimals;
        } else if (text[i] == '.' && !point && count > 0) {
            point = true;
        } else {
            throw Raised{kConversionError};
        }
    }
    if (count == 0 || (point && decimals == 0)) throw Raised{kConversionError};
    Int scale = 1;
    for (int k = 0; k < decimals; ++k) scale *= 10;
    return Nearest(negative ? -digits : digits, scale, 0);
}

std::string Decimal(Unsigned n) {
    std::string s;
    do {
        s.insert(s.begin(), char('0' + int(n % 10)));
        n /= 10;
    } while (n != 0);
    return s;
}

std::string FlooredText(Exact v) {
    Int whole;
    if (v.exponent >= 0) {
        Require(v.exponent < 60);
        whole = v.mantissa * (Int(1) << v.exponent);
    } else if (-v.exponent > 120) {
        whole = v.mantissa < 0 ? -1 : 0;
    } else {
        const Int unit = Int(1) << -v.exponent;
        whole = v.mantissa / unit;
        if (v.mantissa % unit != 0 && v.mantissa < 0) --whole;
    }
    return whole < 0 ? "-" + Decimal(Unsigned(-whole)) : Decimal(Unsigned(whole));
}

// Plain decimal rounded to 15 significant digits, ties to even, with no
// trailing zeros after the point.
std::string UnroundedText(Exact v) {
    if (v.mantissa == 0) return "0";
    const bool negative = v.mantissa < 0;
    const Unsigned u = negative ? Unsigned(-v.mantissa) : Unsigned(v.mantissa);
    Unsigned whole, fraction = 0, unit = 1;
    if (v.exponent >= 0) {
        Require(v.exponent < 60);
        whole = u << v.exponent;
    } else {
        Require(-v.exponent < 120);
        unit = Unsigned(1) << -v.exponent;
        whole = u >> -v.exponent;
        fraction = u & (unit - 1);
    }
    // The significant digits in order; the point falls after `point` of them.
    std::string digits = whole != 0 ? Decimal(whole) : "";
    int point = static_cast<int>(digits.size());
    while (digits.size() < 16 && fraction != 0) {
        fraction *= 10;
        const int d = static_cast<int>(fraction / unit);
        fraction %= unit;
        if (digits.empty() && d == 0) {
            --point;
            continue;
        }
        digits.push_back(char('0' + d));
    }
    if (digits.size() > 15) {
        const char next = digits[15];
        bool rest = fraction != 0;
        for (std::size_t i = 16; i < digits.size(); ++i) rest = rest || digits[i] != '0';
        digits.resize(15);
        if (next > '5' || (next == '5' && (rest || (digits[14] - '0') % 2 == 1))) {
            int i = 14;
            while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
            if (i >= 0) {
                ++digits[static_cast<std::size_t>(i)];
            } else {
                digits.insert(digits.begin(), '1');
                digits.pop_back();
                ++point;
            }
        }
    }
    while (static_cast<int>(digits.size()) > std::max(point, 1) && digits.back() == '0') digits.pop_back();
    std::string out = negative ? "-" : "";
    if (point <= 0) return out + "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    const auto p = static_cast<std::size_t>(point);
    if (p >= digits.size()) return out + digits + std::string(p - digits.size(), '0');
    return out + digits.substr(0, p) + "." + digits.substr(p);
}

// A text at or after "1" byte by byte: not empty, first byte '1' or above.
bool PassesGuard(const std::string& text) { return !text.empty() && static_cast<unsigned char>(text[0]) >= '1'; }

// A text before "0" byte by byte (empty, or a first byte below '0') is shown
// as "Errore": a negative result is never shown as a number.
void ResultTest(std::string& result) {
    if (result.empty() || static_cast<unsigned char>(result[0]) < '0') result = "Errore";
}

}  // namespace

// ---------------------------------------------------------------- the window

Window::Window() {
    r_.Label9 = "0";
    r_.Label11 = "";
    r_.Label5 = "666";
    r_.Label13 = "320";
    Capacity(0);
    Inputs start;
    start.edit1 = "90";
    start.edit3 = "0";
    BitRate(start);  // the start texts never give a negative rate: no test
}

void Window::Capacity(int disc) {
    r_.Edit2 = std::to_string(kDiscMegabytes[disc] * kKilobitsPerMegabyte);
}

void Window::AudioRate(const Inputs& in, bool diskSpaceOn) {
    if (in.audioRow < 0 || in.audioRow >= static_cast<int>(std::size(kAudioRows))) return;
    const AudioRow& row = kAudioRows[in.audioRow];
    r_.Label13 = std::to_string(diskSpaceOn ? row.kbytes : row.kbits);
}

// Kilobits the discs hold over the film's seconds, less the audio rate.
void Window::BitRate(const Inputs& in) {
    const Exact seconds = Mul(NumberOf(in.edit1), Whole(60));
    const Exact total = Div(NumberOf(r_.Edit2), seconds);
    r_.Label5 = FlooredText(Sub(total, NumberOf(r_.Label13)));
}

// Audio MB (KB/s x seconds / 1024), written and read back, plus video MB
// (kbit/s x seconds / 1024 / 8).
void Window::DiskSpace(const Inputs& in) {
    const Exact seconds = Mul(NumberOf(in.edit1), Whole(60));
    r_.Label11 = UnroundedText(Div(Mul(NumberOf(r_.Label13), seconds), Whole(1024)));
    const Exact audio = NumberOf(r_.Label11);
    const Exact secondsAgain = Mul(NumberOf(in.edit1), Whole(60));
    const Exact video = Div(Div(Mul(NumberOf(in.edit3), secondsAgain), Whole(1024)), Whole(8));
    r_.Label9 = FlooredText(Add(video, audio));
}

// Label13 in the unit of the function, then the active result, tested.
void Window::ActiveResult(const Inputs& in) {
    AudioRate(in, in.diskSpaceOn);
    if (in.diskSpaceOn) {
        DiskSpace(in);
        ResultTest(r_.Label9);
    } else {
        BitRate(in);
        ResultTest(r_.Label5);
    }
}

template <class Body>
std::string Window::Run(Body body) {
    try {
        body();
        return {};
    } catch (const Raised& error) {
        return error.message;
    }
}

std::string Window::Edit1Change(const Inputs& in) {
    return Run([&] {
        if (in.diskSpaceOn) {
            if (PassesGuard(in.edit1)) {
                DiskSpace(in);
                ResultTest(r_.Label9);
            } else {
                r_.Label9 = "0";
            }
        } else if (PassesGuard(in.edit1)) {
            Capacity(in.checkedDisc);
            BitRate(in);
        } else {
            r_.Label5 = "0";
        }
        ResultTest(r_.Label5);
    });
}

std::string Window::Edit3Change(const Inputs& in) {
    return Run([&] {
        if (PassesGuard(in.edit3)) {
            DiskSpace(in);
            ResultTest(r_.Label9);
        } else {
            r_.Label9 = "0";
        }
    });
}

std::string Window::RadioButtonClick(const Inputs& in, int button) {
    return Run([&] {
        Capacity(button);
        if (button >= 2) AudioRate(in, false);
        BitRate(in);
        ResultTest(r_.Label5);
    });
}

std::string Window::ComboBox3Change(const Inputs& in) {
    return Run([&] {
        ActiveResult(in);
        ResultTest(r_.Label5);  // with the function on, the hidden Label5 as it is
    });
}

std::string Window::CheckBox1Click(const Inputs& in) {
    return Run([&] { ActiveResult(in); });
}

}  // namespace oracle
