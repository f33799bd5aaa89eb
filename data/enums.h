// Name tables of the analyser's enumerations, unit and time conversions, the
// program version and the small text scanners.
#pragma once

#include <cstdint>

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
std::uint32_t instrumentToPcTime(std::uint32_t t);
// "yymmdd hh:mm:ss" of an analyser time, as UTC; a static buffer overwritten by the next call.
const char* formatInstrumentTime(std::uint32_t t);
int secondsSinceMidnight();
// Rewrites the file name of path (capacity bytes) to "Kx" + yymmdd of today.
void makeLogFileName(char* path, int capacity);
// "a.b.c.d" of the program's own version into a static buffer; 0 on success.
int programVersion(const char** out);

char* trimControls(char* text);
char* trimTrailing(char* text, char c);
bool endsWithOK(const char* line);
const char* skipToDigit(const char* text);
