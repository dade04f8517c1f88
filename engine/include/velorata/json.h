// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// JSON strings of any bytes, for every program that writes JSON from the
// engine's texts (velorata-calc, the WebAssembly bindings). Plain C++.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A JSON string, quotes included, of any bytes: '"' and '\\' escaped with a
// backslash, control bytes and DEL as \u00XX, valid UTF-8 as it is, and each
// byte that is not part of valid UTF-8 (a stray continuation byte, a cut or
// overlong sequence, a surrogate, a code point above U+10FFFF) as \ufffd.
std::string jsonString(std::string_view text);

// The same, appended to out.
void appendJsonString(std::string& out, std::string_view text);

// A JSON object written member by member, in the order given: the one way
// the programs' reports are made, so that every key is quoted and every text
// escaped alike. Numbers are written with a fixed count of decimals, and as
// null when they are not finite.
class JsonObject {
public:
    JsonObject& text(std::string_view key, std::string_view value);
    JsonObject& number(std::string_view key, double value, int decimals);
    JsonObject& integer(std::string_view key, long long value);
    JsonObject& boolean(std::string_view key, bool value);
    JsonObject& null(std::string_view key);
    // A value already written as JSON: an object, an array, a number.
    JsonObject& json(std::string_view key, std::string_view value);
    std::string str() const { return body_ + "}"; }

private:
    void key(std::string_view name);
    std::string body_ = "{";
};

// A JSON array of values already written as JSON.
std::string jsonArray(const std::vector<std::string>& values);

// A finite number with `decimals` decimals ("12.50"), or null.
std::string jsonNumber(double value, int decimals);

}  // namespace engine
