// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The two computations and the register-level bodies of the computing
// handlers. Leaving help mode and switching the layout belong to the window.
//
// Nothing here catches an engine error: a handler stops at the failing
// operation, and what it wrote before that point stays written. The order of
// the writes below is therefore part of the behaviour.
//
// A result written from a computation is always followed by its result test,
// so a negative bit rate or file size is shown as "Errore", never as a
// number. Guarded "0" writes need no test. This is a deliberate product
// decision, and it holds for CheckBox1Click, Edit3Change and Edit1Change's
// file size too: a negative result means the inputs cannot be met (the audio
// needs more than the discs hold, or a length or rate is negative), and a
// negative number would pass for a setting. Do not drop these tests to show
// the raw number.

#include "velorata/engine.h"

namespace engine {

namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kKiloPerMega = 1024;  // kbit -> Mbit and KB -> MB alike
constexpr int kBitsPerByte = 8;

constexpr const char* kGuardedResult = "0";
constexpr const char* kErrorText = "Errore";

bool isDisc(int index) { return index >= 0 && index < kDiscCount; }

void writeCapacity(Registers& r, int disc) {
    r.Edit2.setText(kDiscSets[static_cast<std::size_t>(disc)].capacity);
}

// An index outside the table leaves Label13 as it is.
void writeAudioRate(Registers& r, int audioRow, bool diskSpaceOn) {
    if (auto rate = audioRateLookup(audioRow, diskSpaceOn)) r.Label13.setText(*rate);
}

}  // namespace

// ---------------------------------------------------------------- computations

double bitRateValue(Registers& r) {
    const double seconds = mul(r.Edit1, kSecondsPerMinute);
    const double totalRate = div(r.Edit2, seconds);  // kbit/s the discs allow
    return sub(totalRate, r.Label13);
}

void bitRateComputation(Registers& r) { r.Label5.setText(flooredText(bitRateValue(r))); }

void diskSpaceComputation(Registers& r) {
    const double seconds = mul(r.Edit1, kSecondsPerMinute);
    const double audioMegabytes = div(mul(r.Label13, seconds), kKiloPerMega);
    r.Label11.setText(unroundedText(audioMegabytes));
    // From here on the audio size is what the register holds, not the double
    // computed above.
    const double audioBack = numberOfText(r.Label11.text());

    const double secondsAgain = mul(r.Edit1, kSecondsPerMinute);
    const double videoMegabytes =
        div(div(mul(r.Edit3, secondsAgain), kKiloPerMega), kBitsPerByte);
    r.Label9.setText(flooredText(add(videoMegabytes, audioBack)));
}

bool passesInputGuard(const std::string& text) { return sortsAtOrAfter(text, "1"); }

void resultTest(TextRegister& result) {
    if (sortsBefore(result.text(), "0")) result.setText(kErrorText);
}

// ---------------------------------------------------------------- handler bodies

void FormCreateStartTexts(Registers& r) {
    r.Label5.setText("666");
    r.Label13.setText("320");
}

// The start texts never give a negative bit rate, so no result test.
void FormCreateFirstComputation(Registers& r, bool radioButton1Checked) {
    if (radioButton1Checked) writeCapacity(r, 0);
    bitRateComputation(r);
}

void Edit1Change(Registers& r, bool diskSpaceOn, int checkedDisc) {
    if (diskSpaceOn) {
        if (passesInputGuard(r.Edit1.text())) {
            diskSpaceComputation(r);
            resultTest(r.Label9);
        } else {
            r.Label9.setText(kGuardedResult);
        }
    } else {
        if (!passesInputGuard(r.Edit1.text())) {
            r.Label5.setText(kGuardedResult);
        } else {
            if (isDisc(checkedDisc)) writeCapacity(r, checkedDisc);
            bitRateComputation(r);
        }
    }
    // With the disk-space function on this tests the hidden Label5 as it is.
    resultTest(r.Label5);
}

void RadioButtonClick(Registers& r, int button, bool ownChecked, int audioRow) {
    if (ownChecked && isDisc(button)) writeCapacity(r, button);
    // The two-disc buttons also refresh the audio rate, checked or not.
    if (button == 2 || button == 3) writeAudioRate(r, audioRow, false);
    bitRateComputation(r);  // no guard: whatever Edit1 holds is computed
    resultTest(r.Label5);
}

void ComboBox3Change(Registers& r, bool diskSpaceOn, int audioRow) {
    writeAudioRate(r, audioRow, diskSpaceOn);
    if (diskSpaceOn) {
        diskSpaceComputation(r);
        resultTest(r.Label9);
    } else {
        bitRateComputation(r);
    }
    // With the disk-space function on this tests the hidden Label5 as it is.
    resultTest(r.Label5);
}

void CheckBox1Click(Registers& r, bool nowChecked, int audioRow) {
    // Label13 switches unit with the function before the new result is computed.
    writeAudioRate(r, audioRow, nowChecked);
    if (nowChecked) {
        diskSpaceComputation(r);
        resultTest(r.Label9);
    } else {
        bitRateComputation(r);
        resultTest(r.Label5);
    }
}

// Does not look at CheckBox1: Edit3 can only change while the function is on.
void Edit3Change(Registers& r) {
    if (passesInputGuard(r.Edit3.text())) {
        diskSpaceComputation(r);
        resultTest(r.Label9);
    } else {
        r.Label9.setText(kGuardedResult);
    }
}

}  // namespace engine
