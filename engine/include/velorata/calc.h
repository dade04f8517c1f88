// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's two computations for a program without a window: option
// texts mapped onto register texts, and the window's handler bodies run over
// them in a fixed order of user actions.
//
// Texts are read and written with the engine's decimal separator; a program
// that promises a full stop whatever the locale pins it first.
#pragma once

#include "velorata/engine.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine::calc {

enum class Function { BitRate, FileSize };

// What the audio list holds for the chosen rate: a row of the window's table,
// or a rate the table lacks (row -1), whose KB/s value is its kbit/s / 8.
struct Audio {
    int row = 0;
    std::string kbits;   // audio rate register text with the disk-space function off
    std::string kbytes;  // ... and on
};

// The window's own row for a rate equal to a row's kbit/s value; any other
// rate of 0 or more as a rate of its own. Nothing for a text that is not
// such a number. A value beyond the double range raises EVariantError.
std::optional<Audio> audioChoice(std::string_view kbits);

// Disc set index 0..3 for "650", "700", "1300" or "1400"; nothing otherwise.
std::optional<int> discIndex(std::string_view megabytes);

// Capacity register text, in kilobits of 1024 bits, for a size of 0 or more:
// "4.7GB" and "700MB" in units of 10^9 and 10^6 bytes, "2GiB" and "700MiB" in
// units of 2^30 and 2^20 bytes, a bare number in the window's MB (which are
// MiB). Nothing for any other form; EVariantError beyond the double range.
std::optional<std::string> capacityText(std::string_view size);

// Length register text for a length option: H:MM:SS (MM and SS 00 to 59)
// becomes minutes; any other text is entered as the user typed it, so the
// window's own rules judge it. Nothing for a malformed H:MM:SS.
// EVariantError for hours beyond the double range.
std::optional<std::string> lengthText(std::string_view length);

// Length register text, in minutes, for a film of so many seconds: the
// shortest text whose minutes x 60 are not fewer than the seconds.
std::string minutesText(double seconds);

// The inputs, as the user gives them to the window.
struct Request {
    Function function = Function::BitRate;
    std::optional<std::string> length;  // entered into Edit1; none keeps "90"
    int disc = 0;                       // RadioButton1..4 as 0..3; -1: capacity below
    std::string capacity;               // Edit2 text for a size no button offers
    Audio audio{0, kAudioRows[0].kbits, kAudioRows[0].kbytes};
    std::string rate = "0";             // entered into Edit3 (file size only)
};

struct Outcome {
    std::string shown;                  // Label5 (bit rate) or Label9 (file size)
    std::optional<std::string> error;   // message of the error the last action raised
    std::optional<std::string> siBitRate;  // kilobits of 1000 bits per second
    // The register texts the last action read.
    std::string length;     // Edit1, minutes
    std::string capacity;   // Edit2, kilobits of 1024 bits
    std::string rate;       // Edit3, kbit/s
    std::string audioRate;  // Label13, kbit/s (bit rate) or KB/s (file size)
    bool failed() const { return error.has_value() || shown == "Errore"; }
};

// Runs the window's handler bodies on a fresh window's registers, in this
// order of user actions:
//   1. the window starts (FormCreate: length "90", 650 MB, row 0);
//   2. the length, if given, is entered into the length field (Edit1Change);
//   bit rate:
//   3. the disc set's radio button is clicked unless it is the checked 650 MB
//      one (RadioButtonClick); a size no button offers is put straight into
//      the capacity register;
//   file size:
//   3. the disk-space check box is switched on (CheckBox1Click);
//   4. the rate is entered into the data-rate field (Edit3Change);
//   then:
//   5. the audio row is picked in the list (ComboBox3Change), also when it is
//      the row already shown: the list reports every pick. A rate the table
//      lacks is written to the audio rate register in the unit the window
//      then uses, and the pick finds no row, as for a list with none chosen.
// The outcome is what the window shows after the last action: the result
// label, and the error box that action raised (earlier ones were dismissed
// and the user carried on). The last action computes without a guard, so a
// length of 0 is a division by zero and a data rate of 0 gives the audio
// track alone. The SI bit rate is the window's bit rate, unfloored, in
// kilobits of 1000 bits, rounded down so that the file still fits.
Outcome run(const Request& request);

// Shortest text that reads back as value, with the engine's separator.
std::string exactText(double value);

}  // namespace engine::calc
