// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// velorata-calc's own texts, in the window's two languages. The window's
// error messages are the engine's, shown as the window shows them.
#pragma once

#include "Film.h"
#include "Options.h"
#include "Texts.h"

#include <string>
#include <string_view>

namespace velorata_calc {

// Italian where the locale for messages (LC_ALL, else LC_MESSAGES, else
// LANG) names the Italian language, English otherwise.
Language languageFromEnvironment();

// The help, its list of options from the table of options.
std::string helpText(Language language);
std::string versionText();

// Both lines of a usage error: what is wrong, and where help is.
std::string usageText(Language language, const Usage& usage);

// Why the window shows "Errore".
std::string_view erroreText(Language language, engine::calc::Function function);

// The result could not be written to standard output.
std::string outputFailedText(Language language, std::string_view reason);

// The line after the window's message for a value it could not convert, naming
// the option and the value: a number beyond the range of numbers, or a length
// or rate that is not one.
std::string badValueText(Language language, std::string_view option, std::string_view value, bool beyondRange);

// A film that cannot be read: what is wrong, naming the file.
std::string filmErrorText(Language language, const FilmError& error);
std::string unknownAudioRateText(Language language, std::string_view path, int stream);

// The progress line while packets are counted, to be written after a
// carriage return.
std::string countingText(Language language, double fraction);

// A file name as a message shows it: quoted, control characters escaped, so
// that a name cannot move the cursor or forge a line.
std::string shownName(std::string_view path);

// The check of a finished file: whether it fits and how full it is, and the
// rate for one more pass.
std::string checkText(Language language, bool fits, double fileBytes, double targetBytes);
std::string onePassMoreText(Language language, std::string_view kbits);
std::string noPassHelpsText(Language language);

// The warning that a rate leaves too few bits per pixel for the encoder.
std::string fewBitsText(Language language, double bitsPerPixel, double floor, std::string_view encoder);

}  // namespace velorata_calc
