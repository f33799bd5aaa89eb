// The two readings logs that the scheduler writes: the custom text log of
// chosen columns and the record log of fixed record lines in daily files.
// Both open their file for each line and only ever append to it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

#include "data/instrument_vars.h"
#include "readings/kx6ReadThread.h"

constexpr int TEXT_LOG_COLUMNS = 42;  // flags 35-41 are kept but never written
constexpr int TEXT_LOG_WRITTEN_COLUMNS = 35;

struct TextLogOptions {
    byte namesOnTop;
    byte includeHeader;
    byte headerWritten;
    char commentPrefix[16 + 1];
    char lineEnd[4];
    byte fixedWidth;  // 1: fixed-width columns; 0: one separator before every later field
    char separator;
    char decimalChar;
    byte includeComment;
    char comment[200 + 1];
    byte columns[TEXT_LOG_COLUMNS];
};

extern TextLogOptions textLogOptions;

void initTextLogOptions(TextLogOptions* options);

// The wall clock both logs stamp their lines with; empty means the system's.
extern std::function<std::time_t()> logClock;
std::time_t logNow();

// fprintf that writes textLogOptions.decimalChar for every '.' followed by a
// digit; one call's text is cut at 799 characters.
int cfprintf(std::FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

// ctime of *time without its newline, in a per-thread buffer.
const char* pcTimeString(const std::time_t* time);

void writeLogColumnHeader(TextLogOptions* options, std::FILE* file, LogSettings* settings);
void writeLogHeader(TextLogOptions* options, std::FILE* file, LogSettings* settings);
void logReadingsText(LogSettings* settings, const ReadingsRecord* record, TextLogOptions* options);

// The record log's root folder: LOG_ROOT, else "c:\zg98" on Windows and the
// folder zg98 in the home folder elsewhere.
std::string logRoot();

// The record log's day file of the analyser for a local date: LOG_ROOT, the
// serial number in five digits, then yyyymmdd.B.
std::string recordDayFile(const InstrumentVars& vars, const std::tm& localDate);

int logConfigCode(const InstrumentVars& vars);
void logReadingsRecord(LogSettings* settings, const ReadingsRecord* record);

// Both writers forget what they wrote before, as at program start.
void resetLogWriters();
