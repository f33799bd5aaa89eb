/*
 * Feeds tables of texts and numbers to the scanning, parsing, narrowing and comparing functions
 * and checks every result against a literal expectation. The scanners report three things, which
 * are checked together: success, the value through a reference, and the end of the number through
 * a pointer. On failure the value must stay as it was and the end must be the start of the text.
 * The parse functions have no way to report failure, so their tables expect 0 where no number is
 * found. The tests share constant tables and two helpers but no changing state, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "data/number_scan.h"

namespace {

constexpr std::int32_t I32_MAX = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t I32_MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::uint32_t U32_MAX = std::numeric_limits<std::uint32_t>::max();
constexpr float F_INF = std::numeric_limits<float>::infinity();
// Fits both 32-bit types and is the expected value of no successful row, so finding it afterwards
// proves that a failed scan wrote nothing.
constexpr std::int64_t UNTOUCHED = 1234;

// One integer scan: the value (UNTOUCHED when it fails) and how many
// characters it took.
struct IntegerCase {
    const char* text;
    int base;
    // 64 bits wide so that one table type can hold I32_MIN as well as U32_MAX without a sign
    // change.
    std::int64_t value;
    // Counts leading white space and the sign too: "  -17x" takes two blanks, the minus and two
    // digits, so 5. A 0 also marks the row as a failing scan.
    int taken;
};

// A value out of range is held at the limit, yet its digits are still consumed: the row of twenty
// nines gives I32_MAX and takes all 20. With base 0 the prefix picks the base, so "08" is octal,
// stops before the 8 and gives 0 after one character.
const IntegerCase int32Cases[] = {
    {"42", 10, 42, 2},
    {"  -17x", 10, -17, 5},
    {"\t\n+5", 10, 5, 4},
    {"12.9", 10, 12, 2},
    {"abc", 10, UNTOUCHED, 0},
    {"-", 10, UNTOUCHED, 0},
    {"- 5", 10, UNTOUCHED, 0},
    {"", 10, UNTOUCHED, 0},
    {"2147483647", 10, I32_MAX, 10},
    {"2147483648", 10, I32_MAX, 10},
    {"-2147483648", 10, I32_MIN, 11},
    {"-2147483649", 10, I32_MIN, 11},
    {"4294967297", 10, I32_MAX, 10},  // a 64-bit long cut to 32 bits would give 1
    {"99999999999999999999", 10, I32_MAX, 20},
    {"0x1F", 10, 0, 1},
    {"1f", 16, 31, 2},
    {"0x1F", 16, 31, 4},
    {"-0x10", 16, -16, 5},
    {"0x", 16, 0, 1},  // "0x" without a digit behind it is the number 0
    {"0xg", 16, 0, 1},
    {"80000000", 16, I32_MAX, 8},
    {"-80000001", 16, I32_MIN, 9},
    {"0x10", 0, 16, 4},
    {"0X1a", 0, 26, 4},
    {"010", 0, 8, 3},
    {"08", 0, 0, 1},
    {"-12", 0, -12, 3},
};

// N comes from the array and T from the scanner's third parameter, so one loop serves both widths.
// A scanner passed here must have exactly this signature.
template <typename T, std::size_t N>
void expectIntegerCases(const IntegerCase (&cases)[N], bool (*scan)(const char*, const char**, T&, int))
{
    for (const auto& c : cases) {
        T out = UNTOUCHED;
        // Starts as null, so the scanner has to set it even when it finds no number; otherwise the
        // distance from the text would not be 0.
        const char* end = nullptr;
        const bool ok = scan(c.text, &end, out, c.base);
        EXPECT_EQ(ok, c.taken > 0) << '"' << c.text << "\" base " << c.base;
        EXPECT_EQ(out, c.value) << '"' << c.text << "\" base " << c.base;
        EXPECT_EQ(end - c.text, c.taken) << '"' << c.text << "\" base " << c.base;
    }
}

TEST(NumberScan, Int32ReadsAsStrtolHeldAtTheInt32Limits)
{
    expectIntegerCases(int32Cases, scanInt32);
}

// The minus is applied modulo 2^32 after the digits are read: "-1" gives 4294967295 and
// "-4294967295" gives 1. Digits that exceed 32 bits give U32_MAX whatever the sign, so
// "-4294967296" is U32_MAX and not the 0 that plain wrapping would give.
const IntegerCase uint32Cases[] = {
    {"4000000000", 10, 4000000000u, 10},
    {"4294967295", 10, U32_MAX, 10},
    {"4294967296", 10, U32_MAX, 10},
    {"99999999999999999999999", 10, U32_MAX, 23},
    {"-1", 10, U32_MAX, 2},
    {"-4294967295", 10, 1, 11},
    {"-4294967296", 10, U32_MAX, 11},
    {" +17x", 10, 17, 4},
    {"007", 10, 7, 3},
    {"x", 10, UNTOUCHED, 0},
    {"ffffffff", 16, U32_MAX, 8},
    {"100000000", 16, U32_MAX, 9},
    {"-0x1", 16, U32_MAX, 4},
    {"0x10", 0, 16, 4},
    {"017", 0, 15, 3},
};

TEST(NumberScan, UInt32ReadsAsStrtoulWithA32BitResult)
{
    expectIntegerCases(uint32Cases, scanUInt32);
}

TEST(NumberScan, DecimalDefaultsGiveZeroWithoutANumber)
{
    // The same text goes to both functions, which shows where they part: 2147483648 is held at
    // I32_MAX when signed but fits unsigned. "0x10" gives 0 because decimal reading stops at the
    // x.
    const struct {
        const char* text;
        std::int32_t signedValue;
        std::uint32_t unsignedValue;
    } cases[] = {
        {" 42abc", 42, 42u},
        {"abc", 0, 0u},
        {"", 0, 0u},
        {"-1", -1, U32_MAX},
        {"2147483648", I32_MAX, 2147483648u},
        {"0x10", 0, 0u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseInt32(c.text), c.signedValue) << '"' << c.text << '"';
        EXPECT_EQ(parseUInt32(c.text), c.unsignedValue) << '"' << c.text << '"';
    }
}

TEST(NumberScan, CodecUnsignedSlotsSkipOnlyBlanksAndTabsAndWrap)
{
    // These two keep the low 32 bits where the scanners above hold at the limit. 4294967297 is
    // 2^32 + 1 and gives 1 in decimal; read as hex its ten digits lose the leading 42 and leave
    // 0x94967297. A sign or a line feed is not skipped and ends the reading at 0.
    const struct {
        const char* text;
        std::uint32_t decimal;
        std::uint32_t hex;
    } cases[] = {
        {" 12ab", 12u, 0x12ABu},
        {"\t\t4294967295", 4294967295u, 0x94967295u},
        {"4294967296", 0u, 0x94967296u},
        {"4294967297", 1u, 0x94967297u},
        {"-5", 0u, 0u},
        {"+1", 0u, 0u},
        {"\n5", 0u, 0u},
        {"0x10", 0u, 0u},
        {"\t1aF ", 1u, 0x1AFu},
        {"FFFFFFFF", 0u, 0xFFFFFFFFu},
        {"123456789", 123456789u, 0x23456789u},
        {"", 0u, 0u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseDecimal(c.text), c.decimal) << '"' << c.text << '"';
        EXPECT_EQ(parseHex(c.text), c.hex) << '"' << c.text << '"';
    }
}

void expectSameFloat(float actual, float expected, const std::string& where)
{
    // NaN compares unequal to itself, so it needs its own branch, and the sign bit is compared to
    // tell "nan" from "-nan". The other branch treats 0.0 and -0.0 as equal.
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << where << " gave " << actual;
        EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << where;
    } else {
        EXPECT_EQ(actual, expected) << where;
    }
}

// The border to infinity lies halfway between FLT_MAX and 2^128, at about 3.40282357e38, which is
// why the last digit decides between the rows ending in 5 and 6.
const struct {
    const char* text;
    float value;
} floatTextCases[] = {
    {"1.5", 1.5f},
    {" -2.5e3x", -2500.0f},
    {"1,5", 1.0f},  // the caller turns a decimal comma into a point
    {"", 0.0f},
    {"x", 0.0f},
    {"1e-60", 0.0f},
    {"0x1p-2", 0.25f},
    {"1e39", F_INF},
    {"-1e400", -F_INF},
    {"3.4028235e38", FLT_MAX},  // rounds down to the largest float
    {"3.4028236e38", F_INF},
    {"nan", std::numeric_limits<float>::quiet_NaN()},
    {"-nan", -std::numeric_limits<float>::quiet_NaN()},
};

// The edit fields' decimal-comma locale is tried through assignFloat.
TEST(NumberScan, FloatTextReadsAsAtofRoundedToAFloat)
{
    for (const auto& c : floatTextCases)
        expectSameFloat(parseFloatText(c.text), c.value, std::string("\"") + c.text + '"');
}

TEST(NumberScan, FloatScannersStopBehindTheirNumber)
{
    constexpr float NOT_READ = 1234.0f;
    // An exponent without digits is given back: "1e+" takes one character and reads 1. A sign and
    // a point without a digit are no number at all, so "-.e1" takes 0. The two scanners differ on
    // "0x10" and "inf", which the decimal one does not accept as such.
    const struct {
        const char* text;
        float decimal;  // NOT_READ when no number starts the text
        int decimalTaken;
        float anyForm;
        int anyFormTaken;
    } cases[] = {
        {" 1.5e3x", 1500.0f, 6, 1500.0f, 6},
        {"1.", 1.0f, 2, 1.0f, 2},
        {".5", 0.5f, 2, 0.5f, 2},
        {"1e", 1.0f, 1, 1.0f, 1},
        {"1e+", 1.0f, 1, 1.0f, 1},
        {"-.e1", NOT_READ, 0, NOT_READ, 0},
        {"1,5", 1.0f, 1, 1.0f, 1},
        {"0x10", 0.0f, 1, 16.0f, 4},
        {"inf", NOT_READ, 0, F_INF, 3},
        {"x", NOT_READ, 0, NOT_READ, 0},
    };
    for (const auto& c : cases) {
        const char* end = nullptr;
        float out = NOT_READ;
        EXPECT_EQ(scanDecimalFloat(c.text, &end, out), c.decimalTaken > 0) << '"' << c.text << '"';
        EXPECT_EQ(out, c.decimal) << "decimal \"" << c.text << '"';
        EXPECT_EQ(end - c.text, c.decimalTaken) << "decimal \"" << c.text << '"';
        // Reset so that the second scanner cannot pass with the value the first one left behind.
        out = NOT_READ;
        EXPECT_EQ(scanFloat(c.text, &end, out), c.anyFormTaken > 0) << '"' << c.text << '"';
        EXPECT_EQ(out, c.anyForm) << "any form \"" << c.text << '"';
        EXPECT_EQ(end - c.text, c.anyFormTaken) << "any form \"" << c.text << '"';
    }
    const char* end = nullptr;
    float out = NOT_READ;
    // Tried apart from the table, whose equality check could not match a NaN.
    ASSERT_TRUE(scanFloat("nan", &end, out));
    EXPECT_TRUE(std::isnan(out));
}

TEST(NumberScan, NarrowingAndTruncationNeverLeaveTheirRange)
{
    // FLT_MAX is 0x1.fffffep127, so this is the exact tie between it and 2^128. Ties go to the
    // even neighbour, which here is infinity, while the next double below still rounds to FLT_MAX.
    constexpr double overflowAt = 0x1.ffffffp127;  // halfway to the next power of two
    // Truncation works on the double, not on the narrowed float: 2147483647.0 becomes
    // 2147483648.0f when narrowed but truncates to exactly 2147483647. NaN truncates to 0.
    const struct {
        double value;
        float narrowed;
        std::int32_t truncated;
    } cases[] = {
        {1.0, 1.0f, 1},
        {2.9, 2.9f, 2},
        {-2.9, -2.9f, -2},
        {3e9, 3e9f, I32_MAX},
        {-3e9, -3e9f, I32_MIN},
        {2147483647.0, 2147483648.0f, I32_MAX},
        {-2147483648.0, -2147483648.0f, I32_MIN},
        {static_cast<double>(FLT_MAX), FLT_MAX, I32_MAX},
        {std::nextafter(overflowAt, 0.0), FLT_MAX, I32_MAX},
        {overflowAt, F_INF, I32_MAX},
        {-overflowAt, -F_INF, I32_MIN},
        {1e300, F_INF, I32_MAX},
        {std::numeric_limits<double>::infinity(), F_INF, I32_MAX},
        {-std::numeric_limits<double>::infinity(), -F_INF, I32_MIN},
        {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        expectSameFloat(narrowToFloat(c.value), c.narrowed, "narrowing " + std::to_string(c.value));
        EXPECT_EQ(truncToInt32(c.value), c.truncated) << c.value;
    }
}

TEST(NumberScan, CaseInsensitiveCompareFoldsAsciiToLowerCase)
{
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"abc", "ABC", 0},
        {"6.1E1", "6.1e1", 0},
        {"", "", 0},
        {"6.1d9", "6.1e1", -1},
        {"6.1F", "6.1e1", 1},
        {"6.1", "6.1e1", -1},
        {"6.1e1-5", "6.1E1", 1},
        {"_", "E", -1},  // '_' lies between the upper and the lower case letters
        {"\xe4", "\xc4", 1},  // only ASCII letters fold
    };
    for (const auto& c : cases) {
        const int r = compareNoCase(c.a, c.b);
        // Reduces the result to -1, 0 or 1, since only its sign is tested: an r of -3 gives 0 - 1
        // = -1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << '"' << c.a << "\" against \"" << c.b << '"';
        EXPECT_EQ(equalNoCase(c.a, c.b), c.sign == 0) << '"' << c.a << "\" against \"" << c.b << '"';
    }
    EXPECT_EQ(upperAscii('a'), 'A');
    EXPECT_EQ(upperAscii('z'), 'Z');
    EXPECT_EQ(upperAscii('A'), 'A');
    // '{' directly follows 'z' in ASCII, so it tests the upper end of the folded range.
    EXPECT_EQ(upperAscii('{'), '{');
    EXPECT_EQ(upperAscii('\xe4'), '\xe4');
}

}  // namespace
