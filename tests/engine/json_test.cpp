// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// JSON strings of any bytes: escapes, valid UTF-8 kept, invalid bytes as
// U+FFFD.

#include "velorata/json.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>

namespace {

using namespace std::string_literals;

struct Case {
    const char* what;
    // A std::string rather than a C string, because the NUL case needs its length kept beyond the
    // zero byte.
    std::string text;
    std::string json;
};

// Invalid input gives one U+FFFD for each rejected byte, not one for each sequence: the cut
// sequence E2 82 before "x" gives two, and the "x" is kept. Some literals are split because a hex
// escape takes in every hex digit after it; "\x80b" would be read as one escape.
const Case kCases[] = {
    {"empty", "", R"("")"},
    {"plain ASCII", "Errore 90.5", R"("Errore 90.5")"},
    {"quote", R"(say "hi")", R"("say \"hi\"")"},
    {"backslash", R"(a\b)", R"("a\\b")"},
    {"newline, tab, CR", "a\nb\tc\r", R"("a\u000ab\u0009c\u000d")"},
    {"NUL", "a\0b"s, R"("a\u0000b")"},
    {"other control bytes", "\x01\x1b\x1f", R"("\u0001\u001b\u001f")"},
    {"DEL", "a\x7f" "b", R"("a\u007fb")"},
    {"space and tilde kept", " ~", R"(" ~")"},
    {"two bytes", "velocit\xc3\xa0", "\"velocit\xc3\xa0\""},
    {"three bytes", "\xe2\x82\xac 5", "\"\xe2\x82\xac 5\""},
    {"four bytes", "\xf0\x9f\x8e\xac", "\"\xf0\x9f\x8e\xac\""},
    {"highest code point", "\xf4\x8f\xbf\xbf", "\"\xf4\x8f\xbf\xbf\""},
    {"lone continuation byte", "a\x80" "b", R"("a\ufffdb")"},
    {"lead byte at the end", "a\xc3", R"("a\ufffd")"},
    {"cut three-byte sequence", "\xe2\x82" "x", R"("\ufffd\ufffdx")"},
    {"lead byte before ASCII", "\xc3(", R"("\ufffd(")"},
    {"overlong two bytes", "\xc0\xaf", R"("\ufffd\ufffd")"},
    {"overlong three bytes", "\xe0\x80\xaf", R"("\ufffd\ufffd\ufffd")"},
    {"overlong four bytes", "\xf0\x80\x80\xaf", R"("\ufffd\ufffd\ufffd\ufffd")"},
    {"surrogate", "\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
    {"above U+10FFFF", "\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
    {"no lead byte F5 and up", "\xf5\xff", R"("\ufffd\ufffd")"},
    {"Latin-1 byte", "citt\xe0", R"("citt\ufffd")"},
    {"valid after invalid", "\xff\xc3\xa8", "\"\\ufffd\xc3\xa8\""},
};

TEST(JsonString, Table) {
    for (const Case& c : kCases) {
        // Names the row in a failure message, since the whole table runs as one test.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine::jsonString(c.text), c.json);
    }
}

TEST(JsonString, AppendsToWhatIsThere) {
    std::string out = "{\"k\":";
    engine::appendJsonString(out, "v\"");
    // The closing brace is absent because the function appends just the quoted string and leaves
    // the text before it alone.
    EXPECT_EQ(out, R"({"k":"v\"")");
}

// An object's members in the order written, keys and texts escaped like any
// JSON string, numbers fixed, what is not finite null.
TEST(JsonObject, MembersInOrderEscapedAndNumbersFixed) {
    engine::JsonObject inner;
    // The calls return the object, so they can be chained.
    inner.integer("n", -3).null("none");
    engine::JsonObject o;
    // The json member and the items of jsonArray are inserted as finished JSON, so a text among
    // them must bring its own quotes, as "x" does here. The text member does its own quoting and
    // escaping.
    o.text("name", "a\"b\n").number("fill", 98.4567, 2).number("nan", std::nan(""), 1)
        .number("inf", 1.0 / 0.0, 3).boolean("yes", true).json("inner", inner.str())
        .json("list", engine::jsonArray({"1", "\"x\""})).text("k\u00e9y \x01", "");
    // 98.4567 with two decimals is rounded to 98.46. NaN and infinity have no JSON number form, so
    // both become null whatever number of decimals is asked.
    EXPECT_EQ(o.str(), R"({"name": "a\"b\u000a", "fill": 98.46, "nan": null, "inf": null, "yes": true, )"
                       R"("inner": {"n": -3, "none": null}, "list": [1, "x"], "kéy \u0001": ""})");
    // With no members or items, the brackets must still come out as a valid pair.
    EXPECT_EQ(engine::JsonObject().str(), "{}");
    EXPECT_EQ(engine::jsonArray({}), "[]");
}

}  // namespace
