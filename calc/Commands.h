// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The two-pass FFmpeg command lines for a result, as a POSIX shell script.
#pragma once

#include "WindowInputs.h"
#include "MediaTables.h"

#include <string>
#include <string_view>

namespace velorata_calc {

// One shell word that stands for the text exactly, whatever it holds:
// single quotes, each ' written as '\''.
std::string shellQuoted(std::string_view text);

// A file name as FFmpeg must be given it: a relative name starts with "./",
// so that neither a leading dash reads as an option nor "name:" as a protocol.
std::string ffmpegFileName(std::string_view path);


// Pass 1 and pass 2, joined with && so that pass 2 runs only after pass 1
// succeeded, after comment lines that state the rate and any placeholder.
// File names appear only inside the commands, quoted; never in a comment,
// where a newline in a name would end the comment.
std::string ffmpegScript(const Options& options, const Plan& plan, const std::string& videoKbits);

}  // namespace velorata_calc
