// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The engine arithmetic: conversion order, the zero divisor and overflow.

#include "velorata/engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace {

using engine::EVariantError;
using engine::EZeroDivide;
using engine::Operand;
using engine::StringRegister;

// Counts how often its text is read, to show which operand was converted.
class CountingRegister : public engine::TextRegister {
public:
    explicit CountingRegister(std::string text) : text_(std::move(text)) {}
    std::string text() const override {
        // Counted before the text is handed out, so a count of 0 proves the register was never
        // asked for its text.
        ++reads;
        return text_;
    }
    void setText(const std::string& text) override { text_ = text; }
    // Mutable because text() is const and the tests hold their counting registers as const
    // objects.
    mutable int reads = 0;

private:
    std::string text_;
};

using Operation = std::function<double(const Operand&, const Operand&)>;

struct OperationCase {
    std::string name;
    Operation op;
    // Unequal operands expose a swap: 4 / 6 and 4 - 6 would miss the expected 1.5 and 2. All four
    // results are exact doubles, so plain equality is enough.
    double sixOverFourResult;  // the operation applied to 6 and 4
};

// Texts below use the point; pin it whatever the machine's locale.
template <typename Param>
class PointSeparatorTest : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override { engine::setDecimalSeparatorOverride('.'); }
    // The override is set through a free function and outlasts the fixture, so it is cleared here
    // to keep it from reaching later tests.
    void TearDown() override { engine::setDecimalSeparatorOverride(std::nullopt); }
};

class EachOperation : public PointSeparatorTest<OperationCase> {};

TEST_P(EachOperation, ConvertsRegisterTextsAndMixesWithConstants) {
    const StringRegister six("6");
    const StringRegister four("4");
    EXPECT_EQ(GetParam().op(six, four), GetParam().sixOverFourResult);
    EXPECT_EQ(GetParam().op(6.0, four), GetParam().sixOverFourResult);
    EXPECT_EQ(GetParam().op(six, 4), GetParam().sixOverFourResult);
}

TEST_P(EachOperation, BadLeftRaisesBeforeRightIsRead) {
    const StringRegister left("x");
    const CountingRegister right("4");
    // The right text is valid, so the exception alone says nothing about order; the read count
    // below does.
    EXPECT_THROW(GetParam().op(left, right), EVariantError);
    EXPECT_EQ(right.reads, 0);
}

TEST_P(EachOperation, BadRightRaisesAfterLeftIsRead) {
    const CountingRegister left("6");
    const StringRegister right("");
    EXPECT_THROW(GetParam().op(left, right), EVariantError);
    // One read exactly: the left operand is converted before the right one fails, and is not read
    // again.
    EXPECT_EQ(left.reads, 1);
}

// The lambda turns each case's name into the test's suffix, so names must be unique and limited to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Operations, EachOperation,
    ::testing::Values(OperationCase{"Mul", engine::mul, 24.0}, OperationCase{"Div", engine::div, 1.5},
                      OperationCase{"Sub", engine::sub, 2.0}, OperationCase{"Add", engine::add, 10.0}),
    [](const auto& info) { return info.param.name; });

TEST(Operand, ReadsTheRegisterWhenTheValueIsTaken) {
    StringRegister reg("5");
    // The operand refers to the register instead of copying its text, so the register must outlive
    // it. Here value() gives 7, not the 5 present at construction.
    const Operand operand(reg);
    reg.setText("7");
    EXPECT_EQ(operand.value(), 7.0);
    reg.setText("seven");
    EXPECT_THROW(operand.value(), EVariantError);
}

struct ZeroDivisorCase {
    std::string name;
    std::string divisor;
};

class ZeroDivisor : public PointSeparatorTest<ZeroDivisorCase> {};

TEST_P(ZeroDivisor, RaisesDivisionByZero) {
    const StringRegister capacity("5324800");
    const StringRegister divisor(GetParam().divisor);
    EXPECT_THROW(engine::div(capacity, divisor), EZeroDivide);
}

INSTANTIATE_TEST_SUITE_P(Texts, ZeroDivisor,
                         ::testing::Values(ZeroDivisorCase{"Zero", "0"}, ZeroDivisorCase{"DoubleZero", "00"},
                                           ZeroDivisorCase{"MinusZero", "-0"},
                                           ZeroDivisorCase{"ZeroWithDecimals", "0.000"}),
                         [](const auto& info) { return info.param.name; });

TEST(Arithmetic, ZeroDivisorFromEarlierResults) {
    EXPECT_THROW(engine::div(5324800, 0), EZeroDivide);
    // Negative zero compares equal to zero, so it counts as a zero divisor too.
    EXPECT_THROW(engine::div(5324800.0, -0.0), EZeroDivide);
    // Plain floating point would give NaN here; the zero divisor raises whatever the dividend is.
    EXPECT_THROW(engine::div(0.0, 0.0), EZeroDivide);
}

TEST(Arithmetic, BadLeftTextWinsOverZeroDivisor) {
    const StringRegister left("abc");
    // Both operands are unusable; the left conversion fails before the divisor is looked at.
    EXPECT_THROW(engine::div(left, 0), EVariantError);
}

TEST(Arithmetic, OverflowRaisesConversionError) {
    constexpr double kMax = std::numeric_limits<double>::max();
    // Plain floating point would return infinity; an unrepresentable result must raise instead.
    EXPECT_THROW(engine::mul(kMax, 2), EVariantError);
    EXPECT_THROW(engine::add(kMax, kMax), EVariantError);
    EXPECT_THROW(engine::sub(-kMax, kMax), EVariantError);
    EXPECT_THROW(engine::div(kMax, 0.5), EVariantError);
    // A tiny divisor that is not zero overflows rather than divides by zero.
    EXPECT_THROW(engine::div(1.0, std::numeric_limits<double>::denorm_min()), EVariantError);
    // The text is 1e308, still below the largest double (about 1.8e308), so it converts; only the
    // product, 6e309, overflows.
    const StringRegister huge("1" + std::string(308, '0'));
    EXPECT_THROW(engine::mul(huge, 60), EVariantError);
}

}  // namespace
