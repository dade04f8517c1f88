// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProgressLine.h"

#include "Report.h"
#include "velorata/json.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velorata_calc {

namespace {

void write(std::FILE* stream, const std::string& text) { std::fwrite(text.data(), 1, text.size(), stream); }

}  // namespace

// With json set, terminal_ is false whatever stderr is; update() then returns before setting
// shown_, so clear() writes nothing.
ProgressLine::ProgressLine(bool json, double seconds)
    : json_(json), terminal_(!json && ::isatty(STDERR_FILENO) == 1), seconds_(seconds) {}

void ProgressLine::stage(std::string name, int run) {
    stage_ = std::move(name);
    run_ = run;
    started_ = Clock::now();
    // The zero time point normally lies far behind now, so a new stage's first update() is not
    // held back by the 250 ms limit.
    last_ = {};
}

void ProgressLine::update(double done, double speed) {
    if (!json_ && !terminal_) return;
    const auto now = Clock::now();
    if (now - last_ < std::chrono::milliseconds(250)) return;
    last_ = now;
    // A length of zero gives 0 instead of a division by zero, and time past the end stays at 100
    // %.
    const double fraction = seconds_ > 0 ? std::clamp(done / seconds_, 0.0, 1.0) : 0;
    // Example: 30 s elapsed at a fraction of 0.25 gives 30 * 0.75 / 0.25 = 90 s left.
    const double elapsed = std::chrono::duration<double>(now - started_).count();
    // Negative while too little is done to tell.
    const double left = fraction > 0.01 ? elapsed * (1 - fraction) / fraction : -1;
    if (json_) {
        engine::JsonObject line;
        line.text("event", "progress").text("stage", stage_).integer("run", run_).number("percent", 100 * fraction, 1);
        line.number("speed", speed, 2);
        if (left >= 0) line.number("seconds_left", left, 1);
        else line.null("seconds_left");
        write(stdout, line.str() + "\n");
        // A redirected stdout is buffered in blocks; without the flush a reader would get these
        // lines late and in batches.
        std::fflush(stdout);
        return;
    }
    // A run again says which run it is.
    const std::string stage = run_ > 1 ? stage_ + " (" + std::to_string(run_) + ")" : stage_;
    std::string line = "\rvelorata-calc: " + stage + ": " + std::to_string(static_cast<int>(100 * fraction)) + " %";
    if (speed > 0) line += ", " + fixed(speed, 1) + "x";
    if (left >= 0) line += ", " + std::to_string(static_cast<long long>(std::ceil(left))) + " s left";
    // The text ends without a newline so that the next \r can overwrite it; \033[K erases what a
    // longer earlier text left behind.
    write(stderr, line + "\033[K");
    shown_ = true;
}

void ProgressLine::clear() {
    if (shown_) write(stderr, "\r\033[K");
    shown_ = false;
}

}  // namespace velorata_calc
