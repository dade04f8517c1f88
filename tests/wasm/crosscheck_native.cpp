// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The native side of the cross-check: what crosscheck.mjs compares with
// the WebAssembly module's.
//   engine_crosscheck NUMBERS_COUNT SEEDS SESSION_LENGTH WINDOW_SESSION_LENGTH

#include <cstdio>
#include <cstdlib>

extern "C" {
const char* crosscheck_numbers(unsigned seed, int count);
const char* crosscheck_session(unsigned seed, int count);
const char* crosscheck_window(unsigned seed, int count);
}

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s NUMBERS_COUNT SEEDS SESSION_LENGTH WINDOW_SESSION_LENGTH\n", argv[0]);
        return 2;
    }
    const int numbers = std::atoi(argv[1]);
    const int seeds = std::atoi(argv[2]);
    const int length = std::atoi(argv[3]);
    const int windowLength = std::atoi(argv[4]);
    std::fputs(crosscheck_numbers(1, numbers), stdout);
    for (int seed = 1; seed <= seeds; ++seed) std::fputs(crosscheck_session(static_cast<unsigned>(seed), length), stdout);
    for (int seed = 1; seed <= seeds; ++seed) std::fputs(crosscheck_window(static_cast<unsigned>(seed), windowLength), stdout);
    return 0;
}
