// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Option texts onto register texts, and the window's handler bodies run in
// the order of user actions that calc.h documents.

#include "velorata/calc.h"

#include "decimal.h"

#include <array>
#include <cmath>
#include <limits>

namespace engine::calc {

namespace {

constexpr int kSecondsPerMinute = 60;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!isDigit(c)) return false;
    return true;
}

// A number of 0 or more in the window's form (digits, optionally the
// separator and more digits); nothing for any other text. Digits beyond the
// double range raise EVariantError, as they do in a register.
std::optional<double> nonNegative(std::string_view text) {
    const std::size_t at = text.find(decimalSeparator());
    const bool wellFormed = at == std::string_view::npos
                                ? allDigits(text)
                                : allDigits(text.substr(0, at)) && allDigits(text.substr(at + 1));
    if (!wellFormed) return std::nullopt;
    return numberOfText(std::string(text));
}

// Capacity per unit, in kilobits of 1024 bits: bytes x 8 / 1024.
struct SizeUnit {
    std::string_view suffix;
    double kilobits;
};
constexpr SizeUnit kSizeUnits[] = {
    {"GiB", 8388608.0},  // 2^30 bytes
    {"MiB", 8192.0},     // 2^20 bytes, the window's MB
    {"GB", 7812500.0},   // 10^9 bytes
    {"MB", 7812.5},      // 10^6 bytes
};

// A fresh window's registers as the form design leaves them.
struct Window {
    StringRegister length{kStartTexts.length}, capacity{kStartTexts.capacity}, dataRate{kStartTexts.dataRate};
    StringRegister bitRate{kStartTexts.bitRate}, fileSize{kStartTexts.fileSize}, audioSize{kStartTexts.audioSize};
    StringRegister audioRate{kStartTexts.audioRate};
    Registers r{length, capacity, dataRate, bitRate, fileSize, audioSize, audioRate};
};

// One user action. An error stops the handler, as in the window, and is what
// its error display would show; the user dismisses it and carries on.
template <class Handler>
std::optional<std::string> act(Handler&& handler) {
    try {
        handler();
        return std::nullopt;
    } catch (const Exception& e) {
        return e.message();
    }
}

}  // namespace

std::string exactText(double value) {
    if (!std::isfinite(value)) throw EVariantError();
    if (value == 0.0) return "0";
    std::string text = decimal::shortestFixed(value);
    if (const auto point = text.find('.'); point != std::string::npos) text[point] = decimalSeparator();
    return text;
}

std::optional<Audio> audioChoice(std::string_view kbits) {
    const std::optional<double> rate = nonNegative(kbits);
    if (!rate) return std::nullopt;
    for (int row = 0; row < kAudioRowCount; ++row) {
        const AudioRow& entry = kAudioRows[static_cast<std::size_t>(row)];
        if (numberOfText(entry.kbits) == *rate) return Audio{row, entry.kbits, entry.kbytes};
    }
    constexpr int kBitsPerByte = 8;
    return Audio{-1, exactText(*rate), exactText(div(*rate, kBitsPerByte))};
}

std::optional<int> discIndex(std::string_view megabytes) {
    for (int i = 0; i < kDiscCount; ++i)
        if (megabytes == std::to_string(kDiscSets[static_cast<std::size_t>(i)].megabytes)) return i;
    return std::nullopt;
}

std::optional<std::string> capacityText(std::string_view size) {
    double kilobitsPerUnit = kSizeUnits[1].kilobits;  // a bare number: the window's MB
    for (const SizeUnit& unit : kSizeUnits) {
        if (size.size() > unit.suffix.size() && size.ends_with(unit.suffix)) {
            size.remove_suffix(unit.suffix.size());
            kilobitsPerUnit = unit.kilobits;
            break;
        }
    }
    const std::optional<double> amount = nonNegative(size);
    if (!amount) return std::nullopt;
    return exactText(mul(*amount, kilobitsPerUnit));
}

std::optional<std::string> lengthText(std::string_view length) {
    const std::size_t first = length.find(':');
    if (first == std::string_view::npos) return std::string(length);

    const std::size_t second = length.find(':', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const std::string_view hours = length.substr(0, first);
    const std::string_view minutes = length.substr(first + 1, second - first - 1);
    const std::string_view seconds = length.substr(second + 1);
    const auto sexagesimal = [](std::string_view two) {
        return two.size() == 2 && allDigits(two) && two.front() < '6';
    };
    if (!allDigits(hours) || !sexagesimal(minutes) || !sexagesimal(seconds)) return std::nullopt;

    const auto twoDigits = [](std::string_view two) { return (two[0] - '0') * 10 + (two[1] - '0'); };
    const double total = add(mul(numberOfText(std::string(hours)), 3600),
                             twoDigits(minutes) * kSecondsPerMinute + twoDigits(seconds));
    return minutesText(total);
}

std::string minutesText(double seconds) {
    // Most seconds have no double m with m x 60 exactly equal to them. The
    // length is then the next double above: the window's arithmetic never
    // sees fewer seconds than the film has, so a bit rate still fits and a
    // file size is never understated.
    double inMinutes = seconds / kSecondsPerMinute;
    while (inMinutes * kSecondsPerMinute < seconds)
        inMinutes = std::nextafter(inMinutes, std::numeric_limits<double>::infinity());
    return exactText(inMinutes);
}

Outcome run(const Request& request) {
    Window window;
    Registers& r = window.r;
    constexpr int kStartDisc = 0;  // RadioButton1 is checked at start
    constexpr int kStartRow = 0;   // and the list shows row 0
    const bool fileSize = request.function == Function::FileSize;

    // The start texts never fail.
    FormCreateStartTexts(r);
    FormCreateFirstComputation(r, true);

    if (request.length) {
        r.Edit1.setText(*request.length);
        act([&] { Edit1Change(r, false, kStartDisc); });
    }
    if (!fileSize) {
        // A click on the button already checked is no click.
        if (request.disc > kStartDisc) act([&] { RadioButtonClick(r, request.disc, true, kStartRow); });
        else if (request.disc < 0) r.Edit2.setText(request.capacity);
    } else {
        act([&] { CheckBox1Click(r, true, kStartRow); });
        r.Edit3.setText(request.rate);
        act([&] { Edit3Change(r); });
    }
    if (request.audio.row < 0) r.Label13.setText(fileSize ? request.audio.kbytes : request.audio.kbits);

    Outcome outcome;
    outcome.error = act([&] { ComboBox3Change(r, fileSize, request.audio.row); });
    outcome.shown = (fileSize ? r.Label9 : r.Label5).text();
    outcome.length = r.Edit1.text();
    outcome.capacity = r.Edit2.text();
    outcome.rate = r.Edit3.text();
    outcome.audioRate = r.Label13.text();
    if (!fileSize && !outcome.failed()) {
        // The window's kilobits are 1024 bits; an encoder's are 1000.
        outcome.error = act([&] { outcome.siBitRate = flooredText(div(mul(bitRateValue(r), 1024), 1000)); });
    }
    return outcome;
}

}  // namespace engine::calc
