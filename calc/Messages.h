// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// velorata-calc's own texts, in the window's two languages. The window's
// error messages are the engine's, shown as the window shows them.
#pragma once

#include "Options.h"

#include <string>
#include <string_view>

namespace velorata_calc {

enum class Language { Italian, English };

// Italian where the locale for messages (LC_ALL, else LC_MESSAGES, else
// LANG) names the Italian language, English otherwise.
Language languageFromEnvironment();

std::string_view helpText(Language language);
std::string versionText();

// Both lines of a usage error: what is wrong, and where help is.
std::string usageText(Language language, const Usage& usage);

// Why the window shows "Errore".
std::string_view erroreText(Language language, engine::calc::Function function);

// The result could not be written to standard output.
std::string outputFailedText(Language language, std::string_view reason);

}  // namespace velorata_calc
