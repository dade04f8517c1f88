// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The reading itself, over libavformat. Only the film module (and the film
// fuzzer, which links it directly) compile this; velorata-calc reaches it
// through readFilm(), which loads the module.
#pragma once

#include "../Film.h"

namespace velorata_calc::film {

std::variant<Film, FilmError> read(const std::string& path, Counting counting, const Progress& progress);

}  // namespace velorata_calc::film

// The module's one exported symbol. The name carries the version of the
// interface: a module from another build of a different Film layout is not
// found rather than misread. Program and module come from one build and one
// package; both use the same C++ library, so C++ types cross the boundary.
#define VELORATA_FILM_ENTRY "velorata_film_read_2"
extern "C" {
using VelorataFilmEntry = void (*)(const std::string* path, velorata_calc::Counting counting,
                                   const velorata_calc::Progress* progress,
                                   std::variant<velorata_calc::Film, velorata_calc::FilmError>* result);
}
