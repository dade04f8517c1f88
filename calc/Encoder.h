// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Running FFmpeg's ffmpeg program: found on PATH, started with its own
// arguments vector (never through a shell), its progress read from its
// -progress output, and stopped when velorata-calc is interrupted or dies.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velorata_calc {

// The ffmpeg program of the first absolute directory of PATH that holds an
// executable one. Empty and relative entries are passed over: the working
// directory must not choose the program run on the user's films.
std::optional<std::string> findOnPath(const std::string& program);

// SIGINT and SIGTERM from now on set a flag and stop the running encoder,
// instead of ending velorata-calc before it has cleaned up.
void catchInterruptions();
// The signal caught, or 0.
int interruption();
// SIGINT and SIGTERM held back (while OUT is put in place) and let through.
void holdInterruptions(bool hold);

struct Encoded {
    bool started = false;   // false: the program could not be run (errno in `error`)
    int status = -1;        // exit status; -1 when ended by a signal
    std::string error;
    std::string lastLines;  // the last non-blank lines of its standard error, at most 8
    bool noSpace = false;   // it ran out of room in `folder`'s file system
};

// Called for each block of -progress output: the time of the film encoded
// so far in seconds, and the speed (times real time; 0 when not known).
using EncoderProgress = std::function<void(double seconds, double speed)>;

// Runs `program` with `args` (args[0] is the program's name) in `folder`,
// standard input from /dev/null, standard output discarded, standard error
// read through a pipe into memory (never a file: a full disk must not hide
// the encoder's reason); "-progress pipe:3" in args reaches `progress`. The
// program is killed when velorata-calc dies, even by SIGKILL.
Encoded runEncoder(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                   const EncoderProgress& progress);

}  // namespace velorata_calc
