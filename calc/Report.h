// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What velorata-calc writes to standard output for a run of the window's
// computations.
#pragma once

#include "WindowInputs.h"
#include "Messages.h"
#include "Options.h"

#include <string>

namespace velorata_calc {

// The result alone, as the window shows it ("Errore" included), or the SI bit
// rate with --si; nothing when the last action raised an error.
// With a film, a container, a margin or a frame, lines after the result say
// what it assumed.
std::string plainReport(Language language, const Options& options, const Plan& plan,
                        const engine::calc::Outcome& outcome);

// Every input and result with its unit spelled out, as one JSON object.
// What was read of a film and what the container and margin took, too.
std::string jsonReport(const Options& options, const Plan& plan, const engine::calc::Outcome& outcome);

// Bits per pixel and frame of the SI bit rate, when the frame is known.
std::optional<double> bitsPerPixelOf(const Plan& plan, const engine::calc::Outcome& outcome);

// The check of a finished file as JSON.
std::string jsonCheck(const Film& film, double targetBytes, bool fits, std::optional<double> requestedKbits,
                      std::optional<std::string> correctedKbits);

// A number with the given digits after the point, as JSON and text take it.
std::string fixed(double value, int digits);

}  // namespace velorata_calc
