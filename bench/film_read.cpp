// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads one film as velorata-calc does, for scripts/bench.sh to time from
// start to exit: loading the film module and libavformat, the header, and
// with --count every packet.
//
//   film_read [--count] FILE
//
// Exits 0 when the film was read, 1 otherwise (with the problem on stderr).
#include <cstdio>
#include <cstring>

#include "Film.h"

int main(int argc, char** argv) {
    const bool count = argc == 3 && std::strcmp(argv[1], "--count") == 0;
    if (argc != (count ? 3 : 2)) {
        std::fputs("usage: film_read [--count] FILE\n", stderr);
        return 2;
    }
    using namespace velorata_calc;
    const auto result = readFilm(argv[argc - 1], count ? Counting::Always : Counting::AsNeeded);
    if (const auto* error = std::get_if<FilmError>(&result)) {
        std::fprintf(stderr, "film_read: %s: problem %d: %s\n", error->path.c_str(), static_cast<int>(error->problem),
                     error->detail.c_str());
        return 1;
    }
    return 0;
}
