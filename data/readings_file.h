// The readings file: "#" header lines with the measured values, a column line
// and the 64 spectrum rows of one readings record, appended snapshot by
// snapshot; reading takes the last snapshot.
#pragma once

#include <string>

#include "data/instrument_vars.h"

// Appends one snapshot of record, laid out for the gas lines of vars. False
// when the file does not open. The main mode is checked first: lineCount's
// error leaves before anything is opened. Reads the analyser clock.
bool writeReadingsFile(const std::string& path, const ReadingsRecord& record, const InstrumentVars& vars);

// Fetches readings with spectrum and appends them: 0 written, 1 no readings
// obtained (nothing written), 2 the file did not open.
int downloadReadingsFile(const std::string& path, const InstrumentVars& vars);

// Reads a readings file into record, which is not cleared first: 0 complete,
// 1 the file does not open, 2 empty or incomplete (the lines read are stored).
int loadReadingsFile(const std::string& path, ReadingsRecord& record);
