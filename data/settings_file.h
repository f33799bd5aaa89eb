// The settings file: the whole variable set (less its readings) as text lines
// "group.key = value", appended block by block, and its tolerant reader.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "data/instrument_vars.h"

constexpr int FILE_VERSION_MAX = 19;

// The firmware version that gates the version-dependent keys, and the version
// of the program that wrote the file being read. Both start as "6.1" and keep
// what the last write or read left. The readings reader may look at them from
// the reader thread: touch them under fileVersionMutex.
extern char firmwareVersion[FILE_VERSION_MAX + 1];
extern char fileProgVersion[FILE_VERSION_MAX + 1];
extern std::mutex fileVersionMutex;

// Sets both texts (cut to FILE_VERSION_MAX).
void setFileVersions(const char* firmware, const char* program);

// Appends one block for vars, its header with the analyser clock as the caller
// read it (none: the clock did not answer). False when the file does not open
// for appending or does not take the whole block (a full disk); the file is
// then cut back to the length it had. A file it creates is the owner's only.
// The main mode is checked first: lineCount's error leaves before anything is
// opened.
bool writeSettingsFile(const std::string& path, const InstrumentVars& vars,
                       std::optional<std::uint32_t> instrumentTime);

// Applies every acceptable line of the file to vars; the number of accepted
// lines, -1 when the file does not open or does not read (a folder). A last
// line without its line end is not applied.
int loadSettingsFile(const std::string& path, InstrumentVars& vars);

// One line, with or without its line end; true when a field was written.
bool parseSettingsLine(const char* line, InstrumentVars& vars);

// The version is the text from the first digit (after the first "#" when there
// is one) up to the next blank. On success it becomes firmwareVersion and, when
// progVer is given (a text 32 field), the whole value is copied there.
bool parseFirmwareVersion(const char* value, char* progVer);

// Value parsers: true when the destination was written, else it is unchanged.
bool parseIntValue(const char* value, std::int32_t& out);
bool parseUIntValue(const char* value, std::uint32_t& out);
bool parseByteValue(const char* value, byte& out);
bool parseFloatValue(const char* value, float& out);
// dest holds n + 1 bytes; an empty result becomes " ". Always true.
bool copyStringValue(const char* value, char* dest, int n);
bool parseEnumValue(const char* value, std::int32_t& out);
bool parseEnumByte(const char* value, byte& out);
bool parseOnOff(const char* value, byte& out);
bool parseHSatAlarm(const char* value, std::int32_t& out);
// A number, optional white space and an optional one-letter unit C, F or K;
// without a unit the version texts choose K (6.0 and older) or C.
bool parseTemperature(const char* value, float& kelvin);
