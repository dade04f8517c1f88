// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// JSON strings of any bytes, for every program that writes JSON from the
// engine's texts (velorata-calc, the WebAssembly bindings). Plain C++.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// A JSON string, quotes included, of any bytes: '"' and '\\' escaped with a
// backslash, control bytes and DEL as \u00XX, valid UTF-8 as it is, and each
// byte that is not part of valid UTF-8 (a stray continuation byte, a cut or
// overlong sequence, a surrogate, a code point above U+10FFFF) as \ufffd.
std::string jsonString(std::string_view text);

// The same, appended to out.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace engine
