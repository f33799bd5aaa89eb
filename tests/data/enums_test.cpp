/*
 * Checks the name tables and the conversions built around them: enumeration lookups, units, the
 * analyser's clock, log file names, the program version and two text scanners. The table tests
 * compare contents and order entry by entry, because a lookup by value returns the first match and
 * order therefore decides which name is shown. The remaining tests run small case tables through
 * one function each. The time zone test changes the process environment and puts it back before it
 * checks its results.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/enums.h"

namespace {

// Stops at the empty name and not at the value -1, because -1 is also a real value: STARTUP in
// statusNames has it. The end entry itself is left out.
std::vector<NameValue> entries(const NameValue* table)
{
    std::vector<NameValue> out;
    for (; table->name[0] != '\0'; ++table)
        out.push_back(*table);
    return out;
}

std::string upper(std::string s)
{
    // Goes through unsigned char because toupper is undefined for a negative char other than EOF.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Pairs a table with its name so that a failure message can say which one broke.
struct NamedTable {
    const char* label;
    const NameValue* table;
};

const NamedTable allTables[] = {
    {"trueFalseNames", trueFalseNames},     {"onOffNames", onOffNames},       {"statusNames", statusNames},
    {"inputMethodNames", inputMethodNames}, {"h2oMethodNames", h2oMethodNames}, {"plcOutNames", plcOutNames},
    {"extraInNames", extraInNames},         {"zeroModeNames", zeroModeNames}, {"spanModeNames", spanModeNames},
    {"hsatAlarmNames", hsatAlarmNames},     {"unitNames", unitNames},         {"gasNames", gasNames},
};

// The settings-file reader's search order for a general enumeration field.
const NamedTable readerSearch[] = {
    {"onOffNames", onOffNames},         {"trueFalseNames", trueFalseNames}, {"gasNames", gasNames},
    {"unitNames", unitNames},           {"inputMethodNames", inputMethodNames},
    {"h2oMethodNames", h2oMethodNames}, {"plcOutNames", plcOutNames},       {"extraInNames", extraInNames},
    {"zeroModeNames", zeroModeNames},   {"spanModeNames", spanModeNames},
};

// A gas code with its short name. The order of the list below matters, since gasNames is compared
// against it position by position.
struct ShortGas {
    int code;
    const char* name;
};

const ShortGas gasCodes[] = {
    {2, "O2"},     {3, "NH3"},    {4, "HCl"},    {5, "CO"},     {6, "HF"},     {7, "NO"},     {8, "SO2"},
    {9, "H2S"},    {10, "H2O"},   {11, "HCN"},   {13, "CH3I"},  {14, "C2H2"},  {15, "CO2"},   {16, "CH4"},
    {17, "N2O"},   {18, "C3H6"},  {19, "C2H4"},  {20, "C2H6"},  {21, "NO2"},   {22, "H2CO"},  {23, "VCM"},
    {24, "NOx"},   {25, "HI"},    {26, "DCM"},   {27, "ETO"},   {28, "COCl2"}, {29, "CH3Cl"}, {30, "C3H3N"},
    {31, "HBr"},   {32, "CF4"},   {33, "COS"},   {34, "SO3"},   {35, "C3H8"},  {36, "PH3"},   {37, "H2"},
};

}  // namespace

// A missing end entry would let lookups run off the table, and a name repeated in another case
// could never be reached, since lookups ignore case.
TEST(EnumTables, EveryTableEndsWithTheEndEntryAndHasNoNameTwiceIgnoringCase)
{
    for (const auto& t : allTables) {
        const auto list = entries(t.table);
        ASSERT_FALSE(list.empty()) << t.label;
        // The list leaves out the end entry, so its size is that entry's index.
        const NameValue& end = t.table[list.size()];
        EXPECT_EQ(end.value, -1) << t.label;
        EXPECT_STREQ(end.name, "") << t.label;
        std::set<std::string> seen;
        for (const auto& e : list)
            EXPECT_TRUE(seen.insert(upper(e.name)).second) << t.label << " repeats " << e.name;
    }
}

// The reader tries these tables in turn without knowing which one a field belongs to, so a shared
// name must mean the same number everywhere. hsatAlarmNames is not among them: its NONE is 1 while
// the NONE of plcOutNames is 0.
TEST(EnumTables, NamesSharedByTheReaderSearchCarryOneValue)
{
    std::map<std::string, std::pair<int, std::string>> first;
    for (const auto& t : readerSearch) {
        for (const auto& e : entries(t.table)) {
            // emplace keeps an existing entry, so the comparison is against the first table that
            // had the name, and its label goes into the message.
            const auto [it, added] = first.emplace(upper(e.name), std::make_pair(e.value, std::string(t.label)));
            if (!added) {
                EXPECT_EQ(it->second.first, e.value)
                    << e.name << " in " << t.label << " differs from " << it->second.second;
            }
        }
    }
}

// The table has three stretches: 35 short names, "---" for no gas, then 37 constant names, 73 in
// all. Keeping the short names first makes a lookup by value give "VCM" and not "GAS_VCM".
TEST(EnumTables, GasNamesHoldShortNamesNoGasAndConstantNamesInCodeOrder)
{
    std::vector<NameValue> expected;
    for (const auto& g : gasCodes)
        expected.push_back({g.code, g.name});
    expected.push_back({0, "---"});
    std::vector<std::string> constants;
    for (const auto& g : gasCodes) {
        constants.push_back(std::string("GAS_") + g.name);
        // Code 23 has two more spellings besides GAS_VCM, which is why the constants outnumber the
        // gases by two.
        if (g.code == 23) {
            constants.push_back("GAS_CH2CHCl");
            constants.push_back("CH2CHCl");
        }
    }
    const auto list = entries(gasNames);
    // Stops the test on a wrong count, because the loops below index the list without checking.
    ASSERT_EQ(list.size(), 73u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(list[i].value, expected[i].value) << "entry " << i;
        EXPECT_STREQ(list[i].name, expected[i].name) << "entry " << i;
    }
    // The constant names start right after "---", at entry 36; next runs on across the gases while
    // r counts the spellings of one gas.
    std::size_t next = expected.size();
    for (const auto& g : gasCodes) {
        const int repeats = g.code == 23 ? 3 : 1;
        for (int r = 0; r < repeats; ++r, ++next) {
            EXPECT_EQ(list[next].value, g.code) << "entry " << next;
            EXPECT_EQ(list[next].name, constants[next - expected.size()]) << "entry " << next;
        }
    }
}

// The order is not that of the codes: 13 to 15 come before 6, and 25 stands between 7 and 16.
// Adding a unit means adding it here at the same position.
TEST(EnumTables, UnitNamesInTheirListedOrder)
{
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "%"},    {1, "g/Nm3"}, {2, "g/m3"},  {3, "ppm"},   {4, "mg/Nm3"}, {5, "mg/m3"},
        {8, "ppb"},  {9, "ug/Nm3"}, {10, "ug/m3"}, {13, "%*m"}, {14, "ppm*m"}, {15, "ppb*m"},
        {6, "K"},    {7, "C"},     {25, "F"},    {16, "Bar"},  {17, "mBar"},  {18, "uBar"},
        {19, "Pa"},  {20, "hPa"},  {21, "mPa"},  {22, "DP(K)"}, {23, "DP(C)"}, {24, "DP(F)"},
    };
    const auto list = entries(unitNames);
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].value, expected[i].first) << "entry " << i;
        EXPECT_EQ(list[i].name, expected[i].second) << "entry " << i;
    }
    EXPECT_STREQ(unitToStr(UNIT_PPM), "ppm");
    EXPECT_STREQ(unitToStr(UNIT_K), "K");
    EXPECT_STREQ(unitToStr(UNIT_C), "C");
    EXPECT_STREQ(unitToStr(UNIT_F), "F");
    EXPECT_STREQ(unitToStr(UNIT_BAR), "Bar");
}

// Names must match in full apart from case: "O" and "O2 " both fail for gases. Not found is -1,
// which is also the value of "startup", so for statusNames the result alone cannot tell the two
// apart.
TEST(EnumLookup, NameToValueIgnoresCaseAndTakesWholeNames)
{
    const struct {
        const char* name;
        const NameValue* table;
        int value;
    } cases[] = {
        {"on", onOffNames, 1},
        {"Off", onOffNames, 0},
        {"maybe", onOffNames, -1},
        {"", onOffNames, -1},
        {"ch2chcl", gasNames, 23},
        {"gas_vcm", gasNames, 23},
        {"Gas_H2o", gasNames, 10},
        {"---", gasNames, 0},
        {"", gasNames, -1},
        {"O", gasNames, -1},
        {"O2 ", gasNames, -1},
        {"dp(c)", unitNames, 23},
        {"BAR", unitNames, 16},
        {"%*M", unitNames, 13},
        {"startup", statusNames, -1},
        {"sleepmode", statusNames, -4},
        {"input_spectral", inputMethodNames, 3},
        {"serial2", inputMethodNames, 5},
        {"h2o_input_calculated", h2oMethodNames, 3},
        {"plcout_sptemp", plcOutNames, 5},
        {"gas- % VOL", extraInNames, 1},
        {"extra_in_flow", extraInNames, 4},
        {"modulation_off", zeroModeNames, 2},
        {"other", spanModeNames, -10},
        {"inline_scale_w_opl", spanModeNames, 6},
        {"na", hsatAlarmNames, 3},
        {"true", trueFalseNames, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameToValue(c.name, c.table), c.value) << '"' << c.name << '"';
}

// Where several names share a value the first wins, so 23 gives "VCM". A value of -1 gives
// "STARTUP" in statusNames but the empty text in tables without such an entry, never a null
// pointer.
TEST(EnumLookup, ValueToNameGivesTheFirstNameOrTheEmptyText)
{
    const struct {
        int value;
        const NameValue* table;
        const char* name;
    } cases[] = {
        {23, gasNames, "VCM"},
        {12, gasNames, ""},
        {0, gasNames, "---"},
        {37, gasNames, "H2"},
        {-1, gasNames, ""},
        {-1, statusNames, "STARTUP"},
        {-1, onOffNames, ""},
        {-10, spanModeNames, "OTHER"},
        {7, spanModeNames, ""},
        {11, unitNames, ""},
        {25, unitNames, "F"},
        {0, plcOutNames, "NONE"},
        {4, extraInNames, "FLOW"},
        {3, h2oMethodNames, "H2O_CALCULATED"},
        {5, inputMethodNames, "SERIAL2"},
        {1, hsatAlarmNames, "NONE"},
        {0, trueFalseNames, "FALSE"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(valueToName(c.value, c.table), c.name) << c.value;
    // The short form must agree with a lookup in gasNames, the unused code 12 included.
    EXPECT_STREQ(gasToStr(23), "VCM");
    EXPECT_STREQ(gasToStr(12), "");
}

// A name written out for any listed gas must read back as the same code, whether in its short form
// or with the prefix, here in lower case to exercise the case rule as well.
TEST(EnumLookup, EveryGasCodeRoundTripsThroughBothOfItsNames)
{
    for (const auto& g : gasCodes) {
        EXPECT_STREQ(gasToStr(g.code), g.name);
        EXPECT_EQ(nameToValue(g.name, gasNames), g.code) << g.name;
        EXPECT_EQ(nameToValue((std::string("gas_") + g.name).c_str(), gasNames), g.code) << g.name;
    }
}

// The offset is 273: 300 K is 27 C, and 27 * 1.8 + 32 gives 80.6 F. A unit that is no temperature,
// such as UNIT_BAR or 19, returns the number unchanged in both directions.
TEST(UnitConversion, TemperaturesUse273AndFixedFactors)
{
    const struct {
        float kelvin;
        int unit;
        long double shown;
    } cases[] = {
        {300.0f, UNIT_C, 27.0L},  {300.0f, UNIT_F, 80.6L}, {300.0f, UNIT_K, 300.0L},
        {300.0f, UNIT_BAR, 300.0L}, {300.0f, 19, 300.0L}, {273.0f, UNIT_C, 0.0L},
        {233.0f, UNIT_F, -40.0L}, {0.0f, UNIT_C, -273.0L},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(static_cast<double>(kelvinToUnit(c.kelvin, c.unit)), static_cast<double>(c.shown), 1e-4)
            << c.kelvin << " K in unit " << c.unit;
        EXPECT_NEAR(static_cast<double>(unitToKelvin(static_cast<float>(c.shown), c.unit)), c.kelvin, 1e-4)
            << c.shown << " in unit " << c.unit;
    }
    // Compared exactly, as the tolerance above is for the factors with fractions; an offset of
    // 273.15 would give 26.85 here.
    EXPECT_EQ(kelvinToUnit(300.0f, UNIT_C), 27.0L);  // not 26.85
    EXPECT_EQ(unitToKelvin(27.0f, UNIT_C), 300.0L);
}

// The factor multiplies a value in bar: 1.013 bar times 100000 is 101300 Pa. Units that are no
// pressure, and unknown codes, give 1, so the value passes through unscaled.
TEST(UnitConversion, PressureFactorsBothWays)
{
    const struct {
        int unit;
        long double fromBar;
    } cases[] = {
        {16, 1.0L}, {17, 1000.0L}, {18, 1000000.0L}, {19, 100000.0L}, {20, 1000.0L}, {21, 100000000.0L},
        {UNIT_PPM, 1.0L}, {UNIT_C, 1.0L}, {99, 1.0L}, {-1, 1.0L},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(barToUnitFactor(c.unit), c.fromBar) << c.unit;
        // The two factors must be inverses; a small tolerance is needed because factors such as
        // 0.001 have no exact binary form.
        EXPECT_NEAR(static_cast<double>(unitToBarFactor(c.unit) * c.fromBar), 1.0, 1e-12) << c.unit;
    }
    EXPECT_NEAR(static_cast<double>(barToUnitFactor(19) * 1.013L), 101300.0, 1e-9);
    EXPECT_NEAR(static_cast<double>(unitToBarFactor(21)), 1e-8, 1e-20);
    EXPECT_EQ(unitToBarFactor(UNIT_PPM), 1.0L);
}

// The offset is the 3652 days from 1970 to 1980, in seconds. An earlier PC time wraps in 32 bits
// instead of going negative: 0 becomes 3979434496.
TEST(AnalyserTime, PcOffsetIs315532800In32Bits)
{
    EXPECT_EQ(pcToInstrumentTime(315532800u), 0u);
    EXPECT_EQ(pcToInstrumentTime(0u), 4294967296u - 315532800u);
}

// Zero is the start of 1980. The cases step over the turn of the century, reach 29 February 2000
// and end at the largest 32-bit count, whose two-digit year 16 stands for 2116.
TEST(AnalyserTime, FormatIsUtcYymmddHhMmSs)
{
    const struct {
        std::uint32_t t;
        const char* text;
    } cases[] = {
        {0u, "800101 00:00:00"},
        {485784400u, "950524 12:06:40"},
        {631151999u, "991231 23:59:59"},
        {631152000u, "000101 00:00:00"},
        {636335999u, "000229 23:59:59"},
        {1309608000u, "210701 12:00:00"},
        {4294967295u, "160207 06:28:15"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(formatInstrumentTime(c.t), c.text) << c.t;
        EXPECT_EQ(std::strlen(formatInstrumentTime(c.t)), 15u);
    }
}

// The zone set here is one hour ahead of UTC in winter and two in summer, so local time would show
// as 01:00:00 and 14:00:00 instead of the expected texts.
TEST(AnalyserTime, FormatIgnoresTheLocalZoneAndDaylightSaving)
{
    const char* old = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer that getenv returned. The pointer itself is
    // later used only to tell whether TZ was set.
    const std::string saved = old ? old : "";
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    const std::string summer = formatInstrumentTime(1309608000u);
    const std::string winter = formatInstrumentTime(0u);
    // An unset TZ is removed again and not set to empty, since the C library treats the two
    // differently. This happens before the checks, so a failure cannot leave the zone changed.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(summer, "210701 12:00:00");
    EXPECT_EQ(winter, "800101 00:00:00");
}

namespace {

// tm counts years from 1900 and months from 0: 5 March 2024 is stored as 124, 2 and 5.
std::tm date(int year, int month, int day)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    return t;
}

}  // namespace

// Only the name between the last separator and the last dot after it is replaced. Backslash, slash
// and drive colon all separate, and the dot in "dir.v2" is part of a folder, so that path gets no
// extension. An empty path alone gains ".LOG".
TEST(LogFileName, KeepsDriveFolderAndExtension)
{
    const struct {
        const char* path;
        const char* result;
    } cases[] = {
        {"c:\\logs\\a.txt", "c:\\logs\\Kx240305.txt"},
        {"", "Kx240305.LOG"},
        {"/var/log/kx/readings.log", "/var/log/kx/Kx240305.log"},
        {"c:\\logs/a", "c:\\logs/Kx240305"},
        {"c:a.txt", "c:Kx240305.txt"},
        {"d:\\dir.v2\\name", "d:\\dir.v2\\Kx240305"},
        {"a.b.c", "Kx240305.c"},
        {"logs\\", "logs\\Kx240305"},
        {"Kx991231.LOG", "Kx240305.LOG"},
        {"x", "Kx240305"},
    };
    for (const auto& c : cases) {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%s", c.path);
        makeLogFileName(buffer, sizeof buffer, date(2024, 3, 5));
        EXPECT_STREQ(buffer, c.result) << '"' << c.path << '"';
    }
    char padded[64] = "readings.log";
    // Single digits are padded: 2 January 2009 gives 090102.
    makeLogFileName(padded, sizeof padded, date(2009, 1, 2));
    EXPECT_STREQ(padded, "Kx090102.log");
}

// The capacity includes the NUL, so 13 is just enough for the new name. With less room the buffer
// keeps its old text whole instead of receiving a cut name.
TEST(LogFileName, NeverWritesPastTheCapacity)
{
    // "a.txt" becomes "Kx240305.txt": 12 characters and the NUL.
    const struct {
        const char* path;
        int capacity;
        const char* result;
    } cases[] = {
        {"a.txt", 13, "Kx240305.txt"},
        {"a.txt", 12, "a.txt"},
        {"", 13, "Kx240305.LOG"},
        {"", 12, ""},
        {"", 6, ""},
    };
    for (const auto& c : cases) {
        char buffer[32];
        // The fill character marks the untouched bytes, so the loop below can detect a write at or
        // beyond the stated capacity while the real buffer is larger.
        std::memset(buffer, '#', sizeof buffer);
        std::memcpy(buffer, c.path, std::strlen(c.path) + 1);
        makeLogFileName(buffer, c.capacity, date(2024, 3, 5));
        EXPECT_STREQ(buffer, c.result) << '"' << c.path << "\" in " << c.capacity;
        for (std::size_t i = static_cast<std::size_t>(c.capacity); i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], '#') << "byte " << i << " written for capacity " << c.capacity;
    }
}

// The call without a date must give the same name as the one handed today's local date.
TEST(LogFileName, UsesTodaysLocalDate)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char expected[400] = "/tmp/logs/x.LOG";
    makeLogFileName(expected, sizeof expected, local);
    char buffer[400] = "/tmp/logs/x.LOG";
    makeLogFileName(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, expected);
}

TEST(ProgramVersion, IsTheBuildVersionOrEPointer)
{
    // A null output pointer is answered with the E_POINTER code and not written through; the cast
    // allows a comparison with a constant too large for a signed int.
    EXPECT_EQ(static_cast<std::uint32_t>(programVersion(nullptr)), 0x80004003u);
    const char* version = nullptr;
    ASSERT_EQ(programVersion(&version), 0);
    ASSERT_NE(version, nullptr);
    EXPECT_STREQ(version, KX_PROGRAM_VERSION);
    unsigned a = 0, b = 0, c = 0, d = 0;
    char extra = 0;
    EXPECT_EQ(std::sscanf(version, "%u.%u.%u.%u%c", &a, &b, &c, &d, &extra), 4) << version;
    EXPECT_GE(a, 1u) << "a version starting with 0 misreads the program's own settings files";
}

// Trailing blanks and line ends are ignored, and so is case. The OK must have a blank before it: "
// OK" passes, while "NOK" and a bare "OK" do not.
TEST(TextScanners, EndsWithOK)
{
    const struct {
        const char* line;
        bool ok;
    } cases[] = {
        {"Test 3 OK\r\n", true}, {"Test 3 ok  ", true}, {"NOK", false},        {"OK", false},
        {" OK", true},           {"Test 3 oK\n\r\n", true}, {"Test 3 OK \r\n", true}, {"Test 3 NOK", false},
        {"Test 3 OK.", false},   {"", false},           {"\r\n", false},       {"Test 3 OKAY", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(endsWithOK(c.line), c.ok) << '"' << c.line << '"';
}

// Three outcomes are told apart: a pointer to the digit, a pointer to the closing NUL when there
// is none, and null when 1000 bytes hold neither. A caller must therefore allow for null.
TEST(TextScanners, SkipToDigitStopsAtADigitTheEndOrAfter1000Bytes)
{
    const char* version = "ver#6.1f1";
    EXPECT_STREQ(skipToDigit(version), "6.1f1");
    const char* letters = "abc";
    EXPECT_EQ(skipToDigit(letters), letters + 3);
    const char* empty = "";
    EXPECT_EQ(skipToDigit(empty), empty);

    // Index 999 is the last one looked at: a digit or the NUL there is still found, while a digit
    // at index 1000 is too late.
    const std::string late = std::string(999, 'a') + "5";
    EXPECT_EQ(skipToDigit(late.c_str()), late.c_str() + 999);
    const std::string endAt999(999, 'a');
    EXPECT_EQ(skipToDigit(endAt999.c_str()), endAt999.c_str() + 999);
    const std::string tooLate = std::string(1000, 'a') + "5";
    EXPECT_EQ(skipToDigit(tooLate.c_str()), nullptr);
    // High bytes are no digits, whatever the signedness of char.
    const char* high = "\xB2\xB3" "7";
    // The literal is split in two because a hex escape would otherwise take in the 7 as one more
    // digit.
    EXPECT_EQ(skipToDigit(high), high + 2);
}
