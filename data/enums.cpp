/*
 * Translates between the analyser's codes and their names, converts pressure, temperature and
 * clock values, and builds dated log file names and the version text. The name lookups share one
 * table shape: a linear scan that ends at an entry with an empty name, so the order of entries
 * decides which of several names for a code is printed. Clock conversion goes through day counts
 * from 1970-01-01, computed in 64-bit integers, with 1980-01-01 as the analyser's zero.
 * formatInstrumentTime repeats the day-to-date arithmetic inline, so it and civilFromDays have to
 * stay in step.
 */
#include "enums.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "data/c_locale.h"
#include "data/number_scan.h"

namespace {

// Scans stop on the empty name and not on the value, because -1 is also a real code: STARTUP in
// statusNames. A table without this entry would be read past its end.
constexpr NameValue END_ENTRY{-1, ""};

}  // namespace

const NameValue trueFalseNames[] = {{1, "TRUE"}, {0, "FALSE"}, END_ENTRY};

const NameValue onOffNames[] = {{1, "ON"}, {0, "OFF"}, END_ENTRY};

const NameValue statusNames[] = {
    {-4, "SLEEPMODE"}, {-3, "SETUP"}, {-2, "INITIALISING"}, {-1, "STARTUP"},
    {0, "OK"},         {1, "WARNING"}, {2, "ERROR"},        END_ENTRY,
};

// Each code has two spellings. nameToValue accepts both, while valueToName returns the first
// match, so 1 prints as "PLC" and never as "INPUT_PLC". Putting the long names first would change
// the printed text.
const NameValue inputMethodNames[] = {
    {0, "FIXED"},          {1, "PLC"},           {2, "INTERNAL"},
    {3, "SPECTRAL"},       {4, "SERIAL1"},       {5, "SERIAL2"},
    {0, "INPUT_FIXED"},    {1, "INPUT_PLC"},     {2, "INPUT_INTERNAL"},
    {3, "INPUT_SPECTRAL"}, {4, "INPUT_SERIAL1"}, {5, "INPUT_SERIAL2"},
    END_ENTRY,
};

const NameValue h2oMethodNames[] = {
    {0, "H2O_FIXED"},       {1, "H2O_PLC"},       {2, "H2O_MEASURED"},       {3, "H2O_CALCULATED"},
    {0, "H2O_INPUT_FIXED"}, {1, "H2O_INPUT_PLC"}, {2, "H2O_INPUT_MEASURED"}, {3, "H2O_INPUT_CALCULATED"},
    END_ENTRY,
};

const NameValue plcOutNames[] = {
    {0, "NONE"},        {1, "GAS1"},        {2, "GAS2"},        {3, "GAS3"},
    {4, "TRANSM"},      {5, "SPTEMP"},      {0, "PLCOUT_NONE"}, {1, "PLCOUT_GAS1"},
    {2, "PLCOUT_GAS2"}, {3, "PLCOUT_GAS3"}, {4, "PLCOUT_TRANSM"}, {5, "PLCOUT_SPTEMP"},
    END_ENTRY,
};

const NameValue extraInNames[] = {
    {0, "NONE"},          {1, "GAS- % vol"},       {2, "GAS- g/Nm3"},   {3, "GAS- g/m3"},
    {4, "FLOW"},          {0, "EXTRA_IN_NONE"},    {1, "EXTRA_IN_PERCENT"}, {2, "EXTRA_IN_NM3"},
    {3, "EXTRA_IN_M3"},   {4, "EXTRA_IN_FLOW"},    END_ENTRY,
};

const NameValue zeroModeNames[] = {{0, "NO_ACTION"}, {1, "SUBTRACT_LAST"}, {2, "MODULATION_OFF"}, END_ENTRY};

const NameValue spanModeNames[] = {
    {0, "NO_ACTION"},           {1, "OFFLINE_CLOSEDCELL"},  {2, "INLINE_OPENCELL_A"},
    {3, "INLINE_OPENCELL_B"},   {4, "INLINE_CLOSEDCELL_B"}, {5, "INLINE_CLOSEDCELL_A"},
    {6, "INLINE_SCALE_W_OPL"},  {-10, "OTHER"},             END_ENTRY,
};

// Code 0 is WARNING and not NONE, so a zeroed field reads as a warning.
const NameValue hsatAlarmNames[] = {{0, "WARNING"}, {1, "NONE"}, {2, "ERROR"}, {3, "NA"}, END_ENTRY};

// Entries are grouped by quantity, not sorted by code, and codes 11 and 12 have no name. A code
// must not be used as an index into this table.
const NameValue unitNames[] = {
    {0, "%"},      {1, "g/Nm3"},  {2, "g/m3"},  {3, "ppm"},   {4, "mg/Nm3"}, {5, "mg/m3"},
    {8, "ppb"},    {9, "ug/Nm3"}, {10, "ug/m3"}, {13, "%*m"}, {14, "ppm*m"}, {15, "ppb*m"},
    {6, "K"},      {7, "C"},      {25, "F"},    {16, "Bar"},  {17, "mBar"},  {18, "uBar"},
    {19, "Pa"},    {20, "hPa"},   {21, "mPa"},  {22, "DP(K)"}, {23, "DP(C)"}, {24, "DP(F)"},
    END_ENTRY,
};

// Short names in code order, "---", then the constant names in code order
// (code 23 carries two more long names).
const NameValue gasNames[] = {
    {2, "O2"},       {3, "NH3"},        {4, "HCl"},      {5, "CO"},        {6, "HF"},
    {7, "NO"},       {8, "SO2"},        {9, "H2S"},      {10, "H2O"},      {11, "HCN"},
    {13, "CH3I"},    {14, "C2H2"},      {15, "CO2"},     {16, "CH4"},      {17, "N2O"},
    {18, "C3H6"},    {19, "C2H4"},      {20, "C2H6"},    {21, "NO2"},      {22, "H2CO"},
    {23, "VCM"},     {24, "NOx"},       {25, "HI"},      {26, "DCM"},      {27, "ETO"},
    {28, "COCl2"},   {29, "CH3Cl"},     {30, "C3H3N"},   {31, "HBr"},      {32, "CF4"},
    {33, "COS"},     {34, "SO3"},       {35, "C3H8"},    {36, "PH3"},      {37, "H2"},
    {0, "---"},
    {2, "GAS_O2"},   {3, "GAS_NH3"},    {4, "GAS_HCl"},  {5, "GAS_CO"},    {6, "GAS_HF"},
    {7, "GAS_NO"},   {8, "GAS_SO2"},    {9, "GAS_H2S"},  {10, "GAS_H2O"},  {11, "GAS_HCN"},
    {13, "GAS_CH3I"}, {14, "GAS_C2H2"}, {15, "GAS_CO2"}, {16, "GAS_CH4"},  {17, "GAS_N2O"},
    {18, "GAS_C3H6"}, {19, "GAS_C2H4"}, {20, "GAS_C2H6"}, {21, "GAS_NO2"}, {22, "GAS_H2CO"},
    {23, "GAS_VCM"}, {23, "GAS_CH2CHCl"}, {23, "CH2CHCl"},
    {24, "GAS_NOx"}, {25, "GAS_HI"},    {26, "GAS_DCM"}, {27, "GAS_ETO"},  {28, "GAS_COCl2"},
    {29, "GAS_CH3Cl"}, {30, "GAS_C3H3N"}, {31, "GAS_HBr"}, {32, "GAS_CF4"}, {33, "GAS_COS"},
    {34, "GAS_SO3"}, {35, "GAS_C3H8"},  {36, "GAS_PH3"}, {37, "GAS_H2"},
    END_ENTRY,
};

// -1 stands for a null argument or an unknown name. With statusNames it is also the answer for
// "STARTUP", so there the result alone does not tell the two apart.
int nameToValue(const char* name, const NameValue* table)
{
    if (!name || !table)
        return -1;
    for (const NameValue* e = table; e->name[0] != '\0'; ++e) {
        if (equalNoCase(name, e->name))
            return e->value;
    }
    return -1;
}

const char* valueToName(int value, const NameValue* table)
{
    if (!table)
        return "";
    const NameValue* e = table;
    for (; e->name[0] != '\0'; ++e) {
        if (e->value == value)
            return e->name;
    }
    // The scan has stopped on the end entry, so an unknown code yields its empty name and the
    // result is never null.
    return e->name;
}

const char* gasToStr(int code)
{
    return valueToName(code, gasNames);
}

const char* unitToStr(int code)
{
    return valueToName(code, unitNames);
}

// Multiplies a pressure in bar into the given unit: 1.013 bar with code 19 (Pa) gives 101300. Bar
// itself, and every code not listed, gets the factor 1. unitToBarFactor holds the reciprocals, so
// a unit added to one switch needs its case in the other.
long double barToUnitFactor(int unit)
{
    switch (unit) {
    case 17:
    case 20:
        return 1000.0L;
    case 18:
        return 1000000.0L;
    case 19:
        return 100000.0L;
    case 21:
        return 100000000.0L;
    default:
        return 1.0L;
    }
}

long double unitToBarFactor(int unit)
{
    switch (unit) {
    case 17:
    case 20:
        return 0.001L;
    case 18:
        return 0.000001L;
    case 19:
        return 0.00001L;
    case 21:
        return 0.00000001L;
    default:
        return 1.0L;
    }
}

// The program's kelvin offset is 273, not 273.15: files and editors rely on it.
long double kelvinToUnit(float kelvin, int unit)
{
    const long double k = kelvin;
    switch (unit) {
    case UNIT_C:
        return k - 273;
    case UNIT_F:
        return (k - 273) * 1.8 + 32;
    default:
        return k;
    }
}

// Inverse of kelvinToUnit with the same offset of 273. 300 K becomes 27 C or 80.6 F there, and
// 80.6 F comes back here as 48.6 * 0.5555555555555556 + 273, about 300. Changing the offset in
// only one of them would shift values on each round trip.
long double unitToKelvin(float value, int unit)
{
    const long double v = value;
    switch (unit) {
    case UNIT_C:
        return v + 273;
    case UNIT_F:
        return (v - 32) * 0.5555555555555556 + 273;
    default:
        return v;
    }
}

std::string printedText(const char* format, ...)
{
    char text[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// The subtraction is unsigned and wraps: 315532799, one second before 1980, gives 4294967295.
// civilToInstrumentTime holds such a moment at 0 instead.
std::uint32_t pcToInstrumentTime(std::uint32_t t)
{
    return t - INSTRUMENT_EPOCH_OFFSET;
}

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date, and back (the civil
// calendar algorithms of H. Hinnant).
std::int64_t daysFromCivil(std::int64_t y, int m, int d)
{
    // Years are counted from March, which puts the leap day last, so January and February belong
    // to the year before. For 1980-01-01 that makes y 1979, era 4, yoe 379, doy 306 and doe
    // 138732; 4 * 146097 + 138732 - 719468 is 3652 days.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    // Division truncates toward zero, so a negative day count is shifted first to round down to
    // the right 400-year era of 146097 days.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// 3652 days, which times 86400 is INSTRUMENT_EPOCH_OFFSET. The two must agree, or
// instrumentTimeToCivil and formatInstrumentTime would show different dates.
const std::int64_t EPOCH_DAYS = daysFromCivil(1980, 1, 1);

}  // namespace

const CivilTime FIRST_INSTRUMENT_TIME = {1980, 1, 1, 0, 0, 0};
// The moment of the counter value 4294967295: 49710 full days and 23295 seconds after the epoch.
const CivilTime LAST_INSTRUMENT_TIME = {2116, 2, 7, 6, 28, 15};

CivilTime instrumentTimeToCivil(std::uint32_t t)
{
    CivilTime out{};
    civilFromDays(EPOCH_DAYS + t / 86400, out.year, out.month, out.day);
    const std::uint32_t s = t % 86400;
    out.hour = static_cast<int>(s / 3600);
    out.minute = static_cast<int>(s / 60 % 60);
    out.second = static_cast<int>(s % 60);
    return out;
}

std::uint32_t civilToInstrumentTime(const CivilTime& moment)
{
    // Signed 64-bit, so that a date before 1980 shows as negative and one past 2116 does not wrap
    // before the limits are applied. 1995-05-24 12:06:40 is 5622 days and 43600 seconds, giving
    // 485784400.
    const std::int64_t seconds = (daysFromCivil(moment.year, moment.month, moment.day) - EPOCH_DAYS) * 86400
                                 + std::int64_t{moment.hour} * 3600 + moment.minute * 60 + moment.second;
    if (seconds < 0)
        return 0;
    if (seconds > std::int64_t{UINT32_MAX})
        return UINT32_MAX;
    return static_cast<std::uint32_t>(seconds);
}

// Broken down by hand as UTC: the analyser's clock has no zone, and going
// through local time would shift it by the daylight-saving hour. The offset is
// added in 64 bits, so the whole 32-bit range (up to 2116) prints a date.
const char* formatInstrumentTime(std::uint32_t t)
{
    // Two calls among the arguments of one printf would both print the same time, so the first
    // result has to be copied before the second call.
    thread_local char text[32];
    const std::int64_t pc = static_cast<std::int64_t>(t) + INSTRUMENT_EPOCH_OFFSET;
    const std::int64_t secondsOfDay = pc % 86400;
    const std::int64_t days = pc / 86400;  // pc >= 0

    // Civil date from days since 1970-01-01 (H. Hinnant's algorithm).
    const std::int64_t z = days + 719468;
    // No correction for negative values is needed here, as z is always positive. For 485784400,
    // days is 9274 and z 728742, which leads to era 4, yoe 395, doy 84 and mp 2: 24 May 1995,
    // printed as "950524 12:06:40".
    const std::int64_t era = z / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));

    const int hour = static_cast<int>(secondsOfDay / 3600);
    const int minute = static_cast<int>(secondsOfDay / 60 % 60);
    const int second = static_cast<int>(secondsOfDay % 60);
    std::snprintf(text, sizeof text, "%02d%02d%02d %02d:%02d:%02d", year % 100, month, day, hour, minute,
                  second);
    return text;
}

void makeLogFileName(char* path, int capacity, const std::tm& today)
{
    if (!path || capacity <= 0)
        return;
    const std::size_t cap = static_cast<std::size_t>(capacity);
    const std::size_t length = strnlen(path, cap);
    if (length == cap)  // not terminated inside its buffer: leave it alone
        return;
    // Works on a copy, so path stays untouched until the new name is known to fit.
    const std::string old = length == 0 ? std::string("x.LOG") : std::string(path, length);

    // Drive and folder: everything up to the last separator, or a drive "c:".
    std::size_t nameStart = 0;
    if (old.size() >= 2 && old[1] == ':')
        nameStart = 2;
    const std::size_t separator = old.find_last_of("\\/");
    if (separator != std::string::npos && separator + 1 > nameStart)
        nameStart = separator + 1;
    const std::size_t dot = old.rfind('.');
    // A dot before the name belongs to a folder: "a.b/run" has no extension, and "C:\log\run.txt"
    // becomes "C:\log\Kx950524.txt" for 24 May 1995.
    const std::size_t extStart = (dot != std::string::npos && dot >= nameStart) ? dot : old.size();

    char name[32];
    std::snprintf(name, sizeof name, "Kx%02d%02d%02d", (today.tm_year + 1900) % 100, today.tm_mon + 1,
                  today.tm_mday);
    const std::string result = old.substr(0, nameStart) + name + old.substr(extStart);
    if (result.size() + 1 > cap)  // would not fit: keep the old name rather than a cut one
        return;
    std::memcpy(path, result.c_str(), result.size() + 1);
}

void makeLogFileName(char* path, int capacity)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    makeLogFileName(path, capacity, local);
}

int programVersion(const char** out)
{
    if (!out)
        return static_cast<int>(E_POINTER_RESULT);
#ifdef KX_PROGRAM_VERSION
    static char text[48];
    static const bool made = [] {
        unsigned parts[4] = {0, 0, 0, 0};
        std::sscanf(KX_PROGRAM_VERSION, "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
        std::snprintf(text, sizeof text, "%i.%i.%i.%i", static_cast<int>(parts[0] & 0xFFFF),
                      static_cast<int>(parts[1] & 0xFFFF), static_cast<int>(parts[2] & 0xFFFF),
                      static_cast<int>(parts[3] & 0xFFFF));
        return true;
    }();
    (void)made;
    *out = text;
#endif
    return 0;
}

bool endsWithOK(const char* line)
{
    if (!line)
        return false;
    std::size_t end = std::strlen(line);
    while (end > 0 && (line[end - 1] == '\r' || line[end - 1] == '\n'))
        --end;
    while (end > 0 && line[end - 1] == ' ')
        --end;
    // Needs room for the blank as well as the two letters, so a bare "OK" does not count, and the
    // indexing below stays inside the line.
    if (end < 3)
        return false;
    return line[end - 3] == ' ' && upperAscii(line[end - 2]) == 'O' && upperAscii(line[end - 1]) == 'K';
}

const char* skipToDigit(const char* text)
{
    if (!text)
        return nullptr;
    // Each byte is tested before the pointer moves on, so nothing after the terminating NUL is
    // read.
    for (int i = 0; i < 1000; ++i, ++text) {
        if (*text == '\0' || isDigitC(*text))
            return text;
    }
    return nullptr;
}
