/*
 * Pins down how edit texts become numbers: whole, limited, unsigned and floating. Each test walks
 * a table of texts and expected values, and the float table is run twice, in the default locale
 * and in one with a decimal comma, to show that the locale has no influence. Unreadable text is
 * expected to give zero and not an error.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "data/assign.h"

// Blanks and one sign may lead, then digits count up to the first other character: "12.9" gives
// 12, "0x1F" stops at the x and gives 0.
TEST(AssignInt, ReadsLikeA32BitAtolHeldAtTheInt32Limits)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"", 0},
        {" 42abc", 42},
        {"-7", -7},
        {"abc", 0},
        {"+5", 5},
        {"\t\n 12", 12},
        {"12.9", 12},
        {"0x1F", 0},
        {"- 5", 0},
        {"--1", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"99999999999999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", -2147483647 - 1},
        {"-99999999999999999999", -2147483647 - 1},
        {"4294967297", 2147483647},  // a wrap to 1 would be a 64-bit atol cut to 32 bits
    };
    for (const auto& c : cases) {
        // The odd start value exposes a conversion that leaves its output untouched, which matters
        // most where 0 is expected.
        int out = 1234;
        assignInt(out, c.text);
        EXPECT_EQ(out, c.value) << '"' << c.text << '"';
    }
}

// The order of the two limits shows when they are crossed: 7 with lo 10 and hi 5 is raised to 10,
// then lowered to 5.
TEST(AssignInt, InRangeRaisesToLoThenLowersToHi)
{
    const struct {
        const char* text;
        int lo, hi, value;
    } cases[] = {
        {"300", 0, 255, 255},
        {"256", 0, 255, 255},
        {"255", 0, 255, 255},
        {"-1", 0, 255, 0},
        {"", 0, 255, 0},
        {"100", 0, 255, 100},
        {"", 5, 10, 5},
        {"7", 10, 5, 5},  // lo above hi: hi wins
        {"99999999999", 0, 255, 255},
        {"-99999999999", -10, 10, -10},
    };
    for (const auto& c : cases) {
        int out = 1234;
        assignIntInRange(out, c.text, c.lo, c.hi);
        EXPECT_EQ(out, c.value) << '"' << c.text << "\" in " << c.lo << ".." << c.hi;
    }
}

// A minus sign negates modulo 2^32, so "-4294967295" gives 1. A magnitude that does not fit gives
// the maximum even with a minus, as "-4294967296" shows.
TEST(AssignUnsigned, ReadsLikeA32BitStrtoul)
{
    const struct {
        const char* text;
        std::uint32_t value;
    } cases[] = {
        {"", 0u},
        {"4000000000", 4000000000u},
        {"4294967295", 4294967295u},
        {"4294967296", 4294967295u},
        {"99999999999999999999999", 4294967295u},
        {"-1", 4294967295u},
        {"-4294967295", 1u},
        {"-4294967296", 4294967295u},
        {" +17x", 17u},
        {"abc", 0u},
        {"0x10", 0u},
        {"007", 7u},
    };
    for (const auto& c : cases) {
        std::uint32_t out = 1234;
        assignUnsigned(out, c.text);
        EXPECT_EQ(out, c.value) << "assignUnsigned \"" << c.text << '"';
        out = 1234;
        assignULong(out, c.text);
        EXPECT_EQ(out, c.value) << "assignULong \"" << c.text << '"';
    }
}

namespace {

// Every comma acts as a point, so "1.234,5" reads as 1.234.5 and ends at the second point, giving
// 1.234.
const struct {
    const char* text;
    float value;
} floatCases[] = {
    {"1,5", 1.5f},
    {"1.234,5", 1.234f},
    {"", 0.0f},
    {"x", 0.0f},
    {"2.75", 2.75f},
    {"-2,5e3", -2500.0f},
    {" 3.25abc", 3.25f},
    {"1e39", std::numeric_limits<float>::infinity()},
    {"3.4028235e38", std::numeric_limits<float>::max()},  // rounds as the codec's float slot does
    {"-1e400", -std::numeric_limits<float>::infinity()},
    {"1e-60", 0.0f},
};

void expectFloatCases(const char* where)
{
    for (const auto& c : floatCases) {
        float out = 1234.0f;
        assignFloat(out, c.text);
        if (std::isinf(c.value) || std::isinf(out))  // FLT_MAX lies within four ULPs of infinity
            EXPECT_EQ(out, c.value) << where << " \"" << c.text << '"';
        else
            EXPECT_FLOAT_EQ(out, c.value) << where << " \"" << c.text << '"';
    }
}

}  // namespace

TEST(AssignFloat, CommaIsAPointAndHugeValuesAreInfinite)
{
    expectFloatCases("C locale");
}

TEST(AssignFloat, IgnoresADecimalCommaLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text it returned.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // A failed call leaves the locale unchanged, so skipping here needs no restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no decimal-comma locale installed";
    expectFloatCases("de_DE");
    // The locale belongs to the whole process; without this, later tests would run with the
    // decimal comma.
    std::setlocale(LC_NUMERIC, saved.c_str());
}
