// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Which decimal separator the user's locale gives, and that both conversion
// directions follow it at the moment they run.

#include "velorata/engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

struct LocaleNameCase {
    std::string name;
    // A locale name as the environment gives it: language and territory, with an optional encoding
    // after a dot or modifier after an at sign.
    std::string locale;
    char expected;
};

class SeparatorForLocale : public ::testing::TestWithParam<LocaleNameCase> {};

TEST_P(SeparatorForLocale, MapsNameToSeparator) {
    EXPECT_EQ(engine::decimalSeparatorForLocale(GetParam().locale), GetParam().expected);
}

// The encoding and the modifier make no difference to the result. An empty name, an unknown
// language, "C" and "POSIX" fall back to the point.
INSTANTIATE_TEST_SUITE_P(
    Names, SeparatorForLocale,
    ::testing::Values(LocaleNameCase{"Italian", "it_IT", ','},
                      LocaleNameCase{"ItalianUtf8", "it_IT.UTF-8", ','},
                      LocaleNameCase{"GermanEuro", "de_DE@euro", ','},
                      LocaleNameCase{"French", "fr_FR.UTF-8", ','},
                      LocaleNameCase{"Brazilian", "pt_BR", ','},
                      LocaleNameCase{"Russian", "ru_RU.UTF-8", ','},
                      LocaleNameCase{"AmericanEnglish", "en_US.UTF-8", '.'},
                      LocaleNameCase{"BritishEnglish", "en_GB", '.'},
                      LocaleNameCase{"Japanese", "ja_JP.UTF-8", '.'},
                      LocaleNameCase{"C", "C", '.'},
                      LocaleNameCase{"CUtf8", "C.UTF-8", '.'},
                      LocaleNameCase{"Posix", "POSIX", '.'},
                      LocaleNameCase{"Empty", "", '.'},
                      LocaleNameCase{"UnknownLanguage", "xx_YY", '.'}),
    [](const auto& info) { return info.param.name; });

// Sets the three locale variables for one test and puts the originals back.
class UserLocale : public ::testing::Test {
protected:
    // The order must match the indexes of saved_, which SetUp fills and TearDown reads back.
    static constexpr const char* kVariables[] = {"LC_ALL", "LC_NUMERIC", "LANG"};

    void SetUp() override {
        // An override would win over the variables these tests set, so it is cleared first.
        engine::setDecimalSeparatorOverride(std::nullopt);
        for (std::size_t i = 0; i < std::size(kVariables); ++i) {
            // The value is copied into a string because a later setenv or unsetenv may invalidate
            // the pointer from getenv. An unset variable leaves its slot as nullopt, which is
            // different from set but empty.
            if (const char* value = std::getenv(kVariables[i])) saved_[i] = value;
        }
    }

    void TearDown() override {
        // Slots without a value unset their variable, so one that did not exist before the test
        // does not stay behind.
        for (std::size_t i = 0; i < std::size(kVariables); ++i) set(kVariables[i], saved_[i]);
        engine::setDecimalSeparatorOverride(std::nullopt);
    }

    // nullopt unsets the variable.
    static void set(const char* variable, const std::optional<std::string>& value) {
        if (value) {
            // The last argument 1 makes setenv replace an existing value; with 0 the user's own
            // setting would stay.
            setenv(variable, value->c_str(), 1);
        } else {
            unsetenv(variable);
        }
    }

    // Writes all three variables, so that none keeps a value from the user's environment and
    // affects the result.
    void setAll(std::optional<std::string> lcAll, std::optional<std::string> lcNumeric,
                std::optional<std::string> lang) {
        set("LC_ALL", lcAll);
        set("LC_NUMERIC", lcNumeric);
        set("LANG", lang);
    }

private:
    std::optional<std::string> saved_[3];
};

struct PrecedenceCase {
    std::string name;
    // Here and in the next two fields nullopt means unset and "" means set but empty; both must
    // let the next variable decide.
    std::optional<std::string> lcAll;
    std::optional<std::string> lcNumeric;
    std::optional<std::string> lang;
    char expected;
};

// Takes the saving and restoring from UserLocale and adds the parameter; UserLocale is already a
// Test, so WithParamInterface is enough.
class LocalePrecedence : public UserLocale, public ::testing::WithParamInterface<PrecedenceCase> {};

TEST_P(LocalePrecedence, FirstNonEmptyVariableDecides) {
    const PrecedenceCase& c = GetParam();
    setAll(c.lcAll, c.lcNumeric, c.lang);
    EXPECT_EQ(engine::decimalSeparator(), c.expected);
}

const std::string it = "it_IT.UTF-8";
const std::string en = "en_US.UTF-8";

// LC_ALL comes before LC_NUMERIC, and that before LANG. "C" in LC_ALL is a real choice and gives
// the point even with an Italian LANG, while an empty LC_ALL passes the decision to LC_NUMERIC.
INSTANTIATE_TEST_SUITE_P(
    Variables, LocalePrecedence,
    ::testing::Values(PrecedenceCase{"AllBeatsNumericAndLangComma", it, en, en, ','},
                      PrecedenceCase{"AllBeatsNumericAndLangPoint", en, it, it, '.'},
                      PrecedenceCase{"AllAsCBeatsLang", "C", std::nullopt, it, '.'},
                      PrecedenceCase{"EmptyAllIgnored", "", it, en, ','},
                      PrecedenceCase{"NumericBeatsLang", std::nullopt, en, it, '.'},
                      PrecedenceCase{"EmptyNumericIgnored", std::nullopt, "", it, ','},
                      PrecedenceCase{"LangAlone", std::nullopt, std::nullopt, it, ','},
                      PrecedenceCase{"NothingSetIsC", std::nullopt, std::nullopt, std::nullopt, '.'}),
    [](const auto& info) { return info.param.name; });

TEST_F(UserLocale, ConversionsFollowTheLocaleWhenTheyRun) {
    setAll(std::nullopt, std::nullopt, it);
    EXPECT_EQ(engine::unroundedText(210.9375), "210,9375");
    EXPECT_EQ(engine::numberOfText("210,9375"), 210.9375);
    // The other separator is rejected, not skipped as a thousands mark, which would turn this text
    // into 2109375.
    EXPECT_THROW(engine::numberOfText("210.9375"), engine::EVariantError);

    // Changing the variables again within the same test shows that the separator is not remembered
    // from the first conversion.
    setAll(std::nullopt, std::nullopt, en);
    EXPECT_EQ(engine::unroundedText(210.9375), "210.9375");
    EXPECT_EQ(engine::numberOfText("210.9375"), 210.9375);
    EXPECT_THROW(engine::numberOfText("210,9375"), engine::EVariantError);
}

TEST_F(UserLocale, OverrideBeatsEnvironmentUntilCleared) {
    setAll(it, std::nullopt, std::nullopt);
    engine::setDecimalSeparatorOverride('.');
    EXPECT_EQ(engine::decimalSeparator(), '.');
    EXPECT_EQ(engine::unroundedText(0.5), "0.5");
    // Clearing the override must bring back the comma from LC_ALL, which has stayed set the whole
    // time.
    engine::setDecimalSeparatorOverride(std::nullopt);
    EXPECT_EQ(engine::decimalSeparator(), ',');
}

}  // namespace
