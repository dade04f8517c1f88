// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// fit's progress: a line on a terminal, rewritten in place, or JSON lines
// with --json; nothing when standard error is not a terminal.
#pragma once

#include <chrono>
#include <string>

namespace velorata_calc {

class ProgressLine {
public:
    // `seconds`: the length the encoder's time is measured against.
    ProgressLine(bool json, double seconds);
    void stage(std::string name, int run);
    // `done`: seconds encoded; `speed`: times real time (0 when not known).
    void update(double done, double speed);
    void clear();

private:
    using Clock = std::chrono::steady_clock;
    bool json_;
    bool terminal_;
    double seconds_;
    std::string stage_;
    int run_ = 0;
    Clock::time_point started_{}, last_{};
    bool shown_ = false;
};

}  // namespace velorata_calc
