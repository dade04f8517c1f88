// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Cost of the engine's work behind one keystroke, on plain string registers
// holding the texts the window starts with (90 minutes, one 650 MB disc,
// 320 kbit/s audio; 800 kbit/s video and 40 KB/s audio with disk space on).
// Each benchmark checks the text it leaves, so a computation that throws or
// goes wrong shows as an error instead of as a fast figure.
#include <velorata/engine.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

struct Window {
    engine::StringRegister edit1{"90"}, edit2{engine::kDiscSets[0].capacity}, edit3{"800"}, label5{"666"},
        label9{"0"}, label11{""}, label13{"320"};
    engine::Registers registers{edit1, edit2, edit3, label5, label9, label11, label13};
};

void expect(benchmark::State& state, const engine::TextRegister& reg, const char* text) {
    if (reg.text() != text) state.SkipWithError(("unexpected result " + reg.text()).c_str());
}

void bitRateComputation(benchmark::State& state) {
    Window w;
    for (auto _ : state) engine::bitRateComputation(w.registers);
    expect(state, w.label5, "666");
}
BENCHMARK(bitRateComputation);

void diskSpaceComputation(benchmark::State& state) {
    Window w;
    w.label13.setText("40");
    for (auto _ : state) engine::diskSpaceComputation(w.registers);
    expect(state, w.label9, "738");
}
BENCHMARK(diskSpaceComputation);

// The whole handler body of a keystroke in the length field: guard, capacity
// register, computation, result test. Alternates 90 and 9 minutes so every
// run writes a new result.
void Edit1Change(benchmark::State& state) {
    Window w;
    bool nine = false;
    for (auto _ : state) {
        nine = !nine;
        w.edit1.setText(nine ? "9" : "90");
        engine::Edit1Change(w.registers, false, 0);
    }
    expect(state, w.label5, nine ? "9540" : "666");
}
BENCHMARK(Edit1Change);

void numberOfText(benchmark::State& state) {
    const std::string text = "10649600";
    double sum = 0;
    for (auto _ : state) {
        sum += engine::numberOfText(text);
        benchmark::DoNotOptimize(sum);
    }
    if (sum != 10649600.0 * static_cast<double>(state.iterations())) state.SkipWithError("wrong number");
}
BENCHMARK(numberOfText);

void unroundedText(benchmark::State& state) {
    std::string text;
    for (auto _ : state) {
        text = engine::unroundedText(210.9375);
        benchmark::DoNotOptimize(text.data());
    }
    if (text != "210.9375" && text != "210,9375") state.SkipWithError(("unexpected text " + text).c_str());
}
BENCHMARK(unroundedText);

}  // namespace

BENCHMARK_MAIN();
