// Name tables of the analyser's enumerations, unit and time conversions, the
// program version and the small text scanners.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

struct NameValue {
    int value;
    const char* name;  // the end entry has value -1 and the empty name
};

extern const NameValue trueFalseNames[];
extern const NameValue onOffNames[];
extern const NameValue statusNames[];
extern const NameValue inputMethodNames[];
extern const NameValue h2oMethodNames[];
extern const NameValue plcOutNames[];
extern const NameValue extraInNames[];
extern const NameValue zeroModeNames[];
extern const NameValue spanModeNames[];
extern const NameValue hsatAlarmNames[];
extern const NameValue unitNames[];
extern const NameValue gasNames[];

constexpr int UNIT_PPM = 3;
constexpr int UNIT_K = 6;
constexpr int UNIT_C = 7;
constexpr int UNIT_BAR = 16;
constexpr int UNIT_F = 25;

int nameToValue(const char* name, const NameValue* table);
const char* valueToName(int value, const NameValue* table);
const char* gasToStr(int code);
const char* unitToStr(int code);

long double barToUnitFactor(int unit);
long double unitToBarFactor(int unit);
long double kelvinToUnit(float kelvin, int unit);
long double unitToKelvin(float value, int unit);

constexpr std::uint32_t INSTRUMENT_EPOCH_OFFSET = 315532800u;  // 1970-01-01 to 1980-01-01

std::uint32_t pcToInstrumentTime(std::uint32_t t);

// A calendar date and time of day with no zone, as the date and time pickers
// show an analyser time.
struct CivilTime {
    int year, month, day;  // month 1-12, day 1-31
    int hour, minute, second;
    bool operator==(const CivilTime&) const = default;
};
// The first and the last moment an analyser time can hold:
// 1980-01-01 00:00:00 and 2116-02-07 06:28:15.
extern const CivilTime FIRST_INSTRUMENT_TIME;
extern const CivilTime LAST_INSTRUMENT_TIME;
CivilTime instrumentTimeToCivil(std::uint32_t t);
// In integer arithmetic; a moment outside the two above is held at the nearer one.
std::uint32_t civilToInstrumentTime(const CivilTime& moment);
// "yymmdd hh:mm:ss" of an analyser time, as UTC; a per-thread buffer that the
// next call on the same thread overwrites.
const char* formatInstrumentTime(std::uint32_t t);
// Rewrites the file name of path (capacity bytes) to "Kx" + yymmdd of today's
// local date, keeping drive, folder ("\\" or "/") and extension; an empty path
// is first "x.LOG". A result that would not fit leaves path unchanged.
void makeLogFileName(char* path, int capacity);
// The same for a given date (tm_year, tm_mon, tm_mday are used).
void makeLogFileName(char* path, int capacity, const std::tm& today);

constexpr std::uint32_t E_POINTER_RESULT = 0x80004003u;
// "a.b.c.d" of the program's own version into a static buffer: 0 with *out
// pointing at it (or left alone when the build has no version); E_POINTER_RESULT
// when out is null.
int programVersion(const char** out);

// printf into a text of at most 127 characters.
std::string printedText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Past trailing CR/LF and then blanks, the line ends in " OK" (any case).
bool endsWithOK(const char* line);
// The first decimal digit, the terminating NUL when none comes first, or null
// when the first 1000 bytes hold neither.
const char* skipToDigit(const char* text);
