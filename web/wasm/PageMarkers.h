// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's language record, kept in memory behind the window's marker-file
// API (forms/MarkerFiles.h): the page stores it in the browser and seeds it
// at start, and the window's start-up and switch rules run unchanged on it.
#pragma once

#include <string>
#include <string_view>

namespace velorata::markers::page {

// "it": the Italian marker exists; "en": the English one; anything else:
// neither.
void Seed(std::string_view remembered);
// The record as the markers leave it: "en" when the English marker exists,
// else "it" when the Italian one does, else "".
std::string Remembered();

}  // namespace velorata::markers::page
