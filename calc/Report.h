// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What velorata-calc writes to standard output for a run of the window's
// computations.
#pragma once

#include "Options.h"

#include <string>

namespace velorata_calc {

// The result alone, as the window shows it ("Errore" included), or the SI bit
// rate with --si; nothing when the last action raised an error.
std::string plainReport(const Options& options, const engine::calc::Outcome& outcome);

// Every input and result with its unit spelled out, as one JSON object.
std::string jsonReport(const Options& options, const engine::calc::Outcome& outcome);

}  // namespace velorata_calc
