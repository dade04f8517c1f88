// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's module built natively: the window's own forms over the
// headless kit, driven through the C interface the page calls, as the page
// would drive it. Each case starts the program afresh and checks the
// answers' JSON where the window's behaviour shows.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

extern "C" {
const char* vel_start(int separatorChar, const char* remembered);
const char* vel_input(const char* kind, const char* control, int value, const char* text);
}

namespace {

struct Step {
    const char* kind;
    const char* control;
    int value;
    const char* text;
    std::vector<const char*> expected;  // fragments the answer must hold
    std::vector<const char*> absent;    // fragments it must not
};

struct Case {
    const char* name;
    const char* remembered;
    std::vector<const char*> started;  // fragments of vel_start's answer
    std::vector<Step> steps;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A control's entry starts with its name and kind, so a fragment can name
// both the control and what it must show.
const Case kCases[] = {
    {"StartsItalianWithTheFirstResult", "",
     {R"("Label5":{"kind":"label")", R"("caption":"666")", R"("caption":"Lunghezza del video (minuti) : ")",
      R"("clientHeight":395)", R"("dialog":null,"error":null,"remember":null)"},
     {}},
    {"StartsInTheRememberedLanguage", "en", {R"("caption":"Video lenght (in minutes) : ")", R"("remember":null)"},
     {{"pick", "ComboBox2", 0, "", {R"("remember":"it")", R"("caption":"Lunghezza del video (minuti) : ")"}, {}}}},
    {"LanguageSwitchIsRemembered", "",
     {},
     {{"pick", "ComboBox2", 1, "", {R"("remember":"en")", R"("caption":"Exit")"}, {}},
      {"pick", "ComboBox2", 1, "", {R"("remember":null)"}, {R"("Button1":{)"}}}},
    {"TypingComputesAndAnswersOnlyChanges", "",
     {},
     {{"type", "Edit1", 0, "100", {R"("caption":"567")", R"("text":"100")"}, {R"("RadioButton1":{)", R"("Memo3":{)"}},
      {"type", "Edit1", 0, "abc", {R"("error":"Invalid variant type conversion.")"}, {}},
      {"arrow", "UpDown1", 1, "", {R"("text":"91")", R"("error":null)"}, {}}}},
    {"HelpModeNoteShowsWhilePressed", "",
     {},
     {{"press", "Image6", 0, "", {}, {}},
      {"release", "Image6", 0, "Image6", {R"("Edit1":{"kind":"edit")", R"("cursor":-20)"}, {}},
      {"press", "Edit1", 0, "", {R"("Memo3":{"kind":"memo","parent":null,"visible":true)"}, {}},
      {"release", "Edit1", 0, "Edit1", {R"("Memo3":{"kind":"memo","parent":null,"visible":false)"}, {}}}},
    // A right press shows the note, whose release then lands on the note
    // itself: the note stays until the pointer moves over it.
    {"HelpNoteLeftOnScreenGoesOnMove", "",
     {},
     {{"click", "Image6", 0, "", {}, {}},
      {"press", "Image6", 0, "", {}, {}},
      {"release", "Image6", 0, "Image6", {}, {}},
      {"press", "GroupBox2", 2, "", {R"("Memo1":{"kind":"memo","parent":"GroupBox2","visible":true)"}, {}},
      {"release", "Memo1", 2, "Memo1", {}, {R"("Memo1":{)"}},
      {"move", "Memo1", 0, "", {R"("Memo1":{"kind":"memo","parent":"GroupBox2","visible":false)"}, {}}}},
    {"DiskSpaceLayoutFollowsTheBox", "",
     {},
     {{"press", "CheckBox1", 0, "", {}, {}},
      {"release", "CheckBox1", 0, "CheckBox1",
       {R"("clientHeight":403)", R"("GroupBox3":{"kind":"group","parent":null,"visible":true)",
        R"("checked":true)"},
       {}}}},
    {"InfoOpensTheDialogInTheLanguage", "en",
     {},
     {{"click", "Button2", 0, "",
       {R"("dialog":{"name":"Form2")", R"("Memo2":{"kind":"memo","parent":null,"visible":true)",
        R"("Memo1":{"kind":"memo","parent":null,"visible":false)"},
       {}}}},
    {"ExitEndsTheProgram", "",
     {},
     {{"click", "Button1", 0, "", {R"("closed":true)"}, {}},
      {"type", "Edit1", 0, "100", {R"("controls":{})"}, {}}}},
};

class PageWindow : public ::testing::TestWithParam<Case> {};

void ExpectFragments(const std::string& answer, const std::vector<const char*>& expected,
                     const std::vector<const char*>& absent, const std::string& where) {
    for (const char* fragment : expected)
        EXPECT_NE(answer.find(fragment), std::string::npos) << where << ": no " << fragment << " in\n" << answer;
    for (const char* fragment : absent)
        EXPECT_EQ(answer.find(fragment), std::string::npos) << where << ": " << fragment << " in\n" << answer;
}

TEST_P(PageWindow, AnswersShowTheWindowsBehaviour) {
    const Case& c = GetParam();
    ExpectFragments(vel_start(',', c.remembered), c.started, {}, "start");
    int i = 0;
    for (const Step& s : c.steps) {
        const std::string answer = vel_input(s.kind, s.control, s.value, s.text);
        ExpectFragments(answer, s.expected, s.absent,
                        "step " + std::to_string(++i) + " (" + s.kind + " " + s.control + ")");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PageWindow, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
