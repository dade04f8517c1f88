// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the main window's hidden and result registers must hold after each
// computing handler, worked out apart from the program: its own copy of the
// disc and audio tables, its own reading of a number, and the arithmetic done
// on exact integers. Each operation of the window is made in double precision,
// so each exact result here is rounded to the nearest double, ties to even, as
// the hardware would; floors and texts are taken from those exact values.
//
// Plain C++ with no part of the program in it. Texts use the decimal point:
// the session runs under the C locale.
#pragma once

#include <string>

namespace oracle {

// The registers a handler writes.
struct Registers {
    std::string Edit2;    // capacity, kilobits
    std::string Label5;   // bit rate
    std::string Label9;   // file size
    std::string Label11;  // audio size, unrounded
    std::string Label13;  // audio rate
    bool operator==(const Registers&) const = default;
};

// What a handler reads from the controls the user sets.
struct Inputs {
    std::string edit1;  // length
    std::string edit3;  // video data rate
    bool diskSpaceOn = false;
    int checkedDisc = 0;  // 0..3 for RadioButton1..4
    int audioRow = 0;     // ComboBox3
};

// The messages of the two errors a handler can raise.
inline constexpr const char* kConversionError = "Invalid variant type conversion";
inline constexpr const char* kDivisionByZero = "Floating point division by zero";

class Window {
public:
    // The registers after the window's create handler, which starts from the
    // design's length "90" with the first disc and audio row chosen.
    Window();

    const Registers& registers() const { return r_; }

    // Each returns the message of the error the handler raises, or an empty
    // text; the registers keep what it wrote before the error.
    std::string Edit1Change(const Inputs& in);
    std::string Edit3Change(const Inputs& in);
    std::string RadioButtonClick(const Inputs& in, int button);  // button 0..3, now checked
    std::string ComboBox3Change(const Inputs& in);
    std::string CheckBox1Click(const Inputs& in);  // in.diskSpaceOn is the box's new state

private:
    void BitRate(const Inputs& in);
    void DiskSpace(const Inputs& in);
    void AudioRate(const Inputs& in, bool diskSpaceOn);
    void ActiveResult(const Inputs& in);
    void Capacity(int disc);
    template <class Body>
    std::string Run(Body body);

    Registers r_;
};

}  // namespace oracle
