/*
 * Pins how a firmware version text is accepted, split and compared. Reading starts at the first
 * digit behind the first hash, or at the first digit of a text without one. The text splits into a
 * base such as 6.1f1 and a sub number after the dash, with old release names translated to that
 * form first. Comparison goes by the base and then by the sub number, and the release gates at the
 * end rest on it.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/firmware.h"

namespace {

// snprintf cuts a text longer than the field and still ends it with a NUL.
InfoVars infoWith(const char* progVer)
{
    InfoVars info{};
    std::snprintf(info.progVer, sizeof info.progVer, "%s", progVer);
    return info;
}

}  // namespace

// Letters between the hash and the first digit are skipped, so #R6.1 passes. Only what follows the
// hash counts: 6.1#7.0 is refused although it starts with 6.1.
TEST(FirmwareCompatible, NeedsHashThen61FromTheFirstDigit)
{
    const struct {
        const char* progVer;
        bool compatible;
    } cases[] = {
        {"xyz#6.1f1-6", true}, {"#7.0", false},    {"6.1f1-6", false}, {"#R6.1", true},
        {"KX6 #6.1e4", true},  {"#6.2", false},    {"#", false},       {"#abc", false},
        {"##6.1", true},       {"#6,1", false},    {"6.1#7.0", false}, {"#6.", false},
        {"#6.1", true},        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(firmwareCompatible(infoWith(c.progVer)), c.compatible) << '"' << c.progVer << '"';
}

TEST(FirmwareCompatible, AFieldWithoutItsNulIsReadOnlyToItsEnd)
{
    InfoVars info{};
    // Leaves the field with neither a hash nor a NUL, so only its size can end the search.
    std::memset(info.progVer, 'x', sizeof info.progVer);
    EXPECT_FALSE(firmwareCompatible(info));
    // The hash and the four bytes of 6.1x fill the last five places exactly, so the version must
    // be recognised right up to the final byte.
    info.progVer[sizeof info.progVer - 5] = '#';
    std::memcpy(info.progVer + sizeof info.progVer - 4, "6.1x", 4);
    EXPECT_TRUE(firmwareCompatible(info));
}

// Only a whole name is translated, in either case; a trailing blank or a leading x leaves the text
// alone. Giving 6.1f1a the number 1.5 places it between 6.1f1 and 6.1f1-2.
TEST(FirmwareNames, OldReleaseNamesAreSubReleasesOf61f1)
{
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        {"6.1f1a", "6.1f1-1.5"}, {"6.1F1A", "6.1f1-1.5"}, {"6.1f2", "6.1f1-2"}, {"6.1f3", "6.1f1-3"},
        {"6.1F4", "6.1f1-4"},    {"6.1f5", "6.1f5"},      {"6.1f2 ", "6.1f2 "}, {"x6.1f2", "x6.1f2"},
        {"6.1f1", "6.1f1"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(normaliseFirmwareName(c.text), c.result) << '"' << c.text << '"';
}

// The return value is the sub number without its fraction, so 6.9 gives 6. A dash before the first
// digit is skipped like other leading text, which makes -5 the base 5 with sub number 0.
TEST(FirmwareSplit, BaseFromTheFirstDigitAndSubNumberAfterTheDash)
{
    const struct {
        const char* text;
        const char* base;
        float sub;
        int result;
    } cases[] = {
        {"6.1f1-6", "6.1f1", 6.0f, 6},
        {"6.1e1", "6.1e1", 0.0f, 0},
        {"6.1f1-1.5", "6.1f1", 1.5f, 1},
        {"6.1f1-6.9", "6.1f1", 6.9f, 6},
        {"xyz#6.1f1-6", "6.1f1", 6.0f, 6},
        {"#6.1f1a", "6.1f1", 1.5f, 1},
        {"ab#6.1F3", "6.1f1", 3.0f, 3},
        {"#R6.1", "6.1", 0.0f, 0},
        {"6.1 beta-2", "6.1 beta", 2.0f, 2},
        {"6.1f1-  7", "6.1f1", 7.0f, 7},
        {"6.1f1-x", "6.1f1", 0.0f, 0},
        {"6.1f1-", "6.1f1", 0.0f, 0},
        {"-5", "5", 0.0f, 0},
        {"abc", "", 0.0f, 0},
        {"", "", 0.0f, 0},
        {"a#b#6.1-2", "6.1", 2.0f, 2},  // after the first "#" only
    };
    for (const auto& c : cases) {
        char base[FIRMWARE_BASE_MAX];
        // The fill and the -99 below show that both outputs are set even for a text without
        // digits, which must give an empty base and 0.
        std::memset(base, '?', sizeof base);
        float sub = -99.0f;
        const int result = splitFirmwareVersion(c.text, base, sub);
        EXPECT_STREQ(base, c.base) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(sub, c.sub) << '"' << c.text << '"';
        EXPECT_EQ(result, c.result) << '"' << c.text << '"';
    }
}

TEST(FirmwareSplit, ALongBaseIsCutToElevenCharactersAndKeepsItsSubNumber)
{
    char base[FIRMWARE_BASE_MAX];
    float sub = 0;
    splitFirmwareVersion("#1234567890123456789-3", base, sub);
    EXPECT_STREQ(base, "12345678901");
    EXPECT_FLOAT_EQ(sub, 3.0f);

    // A 1 with 400 zeros exceeds the range of float and double, so the returned int must stop at
    // its upper limit.
    const std::string huge = "#6.1f1-1" + std::string(400, '0');
    EXPECT_EQ(splitFirmwareVersion(huge.c_str(), base, sub), 2147483647);
    EXPECT_STREQ(base, "6.1f1");
}

TEST(FirmwareSplit, SubNumberIgnoresADecimalCommaLocale)
{
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no decimal-comma locale installed";
    char base[FIRMWARE_BASE_MAX];
    float sub = 0;
    splitFirmwareVersion("6.1f1-1.5", base, sub);
    // Runs while the comma locale is active, since a locale-bound reader would stop at the point
    // and take 1.5 as 1. The checks wait until the locale is restored.
    const int sameAsComma = compareFirmwareVersion("6.1f1a", "6.1f1-1.5");
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_FLOAT_EQ(sub, 1.5f);
    EXPECT_EQ(sameAsComma, 0);
}

// Bases compare character by character, so 6.1c10 is below 6.1c9. The order of the arguments
// matters: 6.1f1 equals 6.1 because it begins with the whole second base, but 6.1 is below 6.1a2.
// Sub numbers 0.000005 apart count as equal, those 0.0001 apart do not.
TEST(FirmwareCompare, ListedComparisons)
{
    const struct {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"#6.1f1-6", "6.1f1-5", 1},
        {"#6.1f1-6", "6.1f1-6", 0},
        {"#6.1f1-6", "6.1f1-6.5", -1},
        {"6.1f1a", "6.1f1-2", -1},
        {"6.1F3", "6.1f1-3", 0},
        {"6.1e4", "6.1e1", 1},
        {"6.1d9", "6.1e1", -1},
        {"6.1", "6.1a2", -1},
        {"6.1f1", "6.1", 0},
        {"6.1c10", "6.1c9", -1},
        {"6.1e4", "6.1f1-5", -1},
        {"6.1F1-5", "6.1f1-5", 0},
        {"KX#6.1f2", "6.1f1-2", 0},
        {"6.1f1-6.000005", "6.1f1-6", 0},
        {"6.1f1-6", "6.1f1-6.000005", 0},
        {"6.1f1-6.0001", "6.1f1-6", 1},
        {"6.1f1-5.9999", "6.1f1-6", -1},
        {"", "6.1", -1},
        {"6.1", "", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compareFirmwareVersion(c.a, c.b), c.result) << '"' << c.a << "\" vs \"" << c.b << '"';
}

TEST(FirmwareCompare, ReleasesOfEqualBaseLengthAreTotallyOrdered)
{
    // Oldest first; no base here is a prefix of another, so the order is strict.
    const std::vector<const char*> releases = {
        "6.0a1", "6.1a1", "6.1a2", "6.1b2", "6.1c1", "6.1c2", "6.1d9", "6.1e1", "6.1e3", "6.1e4", "6.1f1",
        "6.1f1a", "6.1f2", "6.1f3", "6.1f4", "6.1f1-5", "6.1f1-6", "6.1f1-6.5", "6.1f1-7", "6.1g1",
    };
    for (std::size_t i = 0; i < releases.size(); ++i) {
        for (std::size_t j = 0; j < releases.size(); ++j) {
            // The position in the list gives the expected sign, so each pair is checked in both
            // directions and each release against itself.
            const int expected = i < j ? -1 : (i > j ? 1 : 0);
            EXPECT_EQ(compareFirmwareVersion((std::string("#") + releases[i]).c_str(), releases[j]), expected)
                << releases[i] << " vs " << releases[j];
        }
    }
}

// For the 6.1f1-5 gate the release before is 6.1f4, which is translated to 6.1f1-4.
TEST(FirmwareCompare, WindowGatesOpenAtTheirRelease)
{
    // progVer just before the release, and at it; "release or later" is >= 0.
    const struct {
        const char* release;
        const char* before;
        const char* at;
    } gates[] = {
        {FW_6_1A2, "KX6#6.1", "KX6#6.1a2"},       {FW_6_1B2, "KX6#6.1b1", "KX6#6.1b2"},
        {FW_6_1C1, "KX6#6.1b9", "KX6#6.1c1"},     {FW_6_1C2, "KX6#6.1c1", "KX6#6.1c2"},
        {FW_6_1E1, "KX6#6.1d9", "KX6#6.1e1"},     {FW_6_1E3, "KX6#6.1e2", "KX6#6.1e3"},
        {FW_6_1E4, "KX6#6.1e3", "KX6#6.1e4"},     {FW_6_1F1_5, "KX6#6.1f4", "KX6#6.1f1-5"},
        {FW_6_1F1_6, "KX6#6.1f1-5", "KX6#6.1f1-6"},
    };
    for (const auto& g : gates) {
        EXPECT_LT(compareFirmwareVersion(g.before, g.release), 0) << g.before << " vs " << g.release;
        EXPECT_GE(compareFirmwareVersion(g.at, g.release), 0) << g.at << " vs " << g.release;
    }
    // The info editor's 65535 limit: exactly 6.1f1-5, and below 6.1f1-6.
    EXPECT_EQ(compareFirmwareVersion("KX6#6.1f1-5", FW_6_1F1_5), 0);
    EXPECT_LT(compareFirmwareVersion("KX6#6.1f1-5", FW_6_1F1_6), 0);
    EXPECT_NE(compareFirmwareVersion("KX6#6.1f4", FW_6_1F1_5), 0);
}
