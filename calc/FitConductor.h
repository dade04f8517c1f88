// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// velorata-calc fit: the film encoded under the limit by FFmpeg's ffmpeg
// program, measured, checked against its plan, pass 2 run again when it
// missed, and put in place only when it fits and is the film planned.
#pragma once

#include "Messages.h"
#include "Options.h"

namespace velorata_calc {

// The exit status: 0 OUT fits, 1 nothing fitted, 2 a film, an OUT or an
// ffmpeg that cannot be used, or a file that is not the film planned,
// 128 + the signal when interrupted.
int fitFilm(Language language, const Options& options);

// True when both names lead to one file (device and inode), whatever the
// spelling; false when either does not exist.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace velorata_calc
