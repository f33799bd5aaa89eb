// The readings file: "#" header lines with the measured values, a column line
// and the 64 spectrum rows of one readings record, appended snapshot by
// snapshot; reading takes the last snapshot.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/instrument_vars.h"

// Appends one snapshot of record, laid out for the gas lines of vars, with
// the analyser clock as the caller read it (none: the clock did not answer).
// False when the file does not open or does not take the whole snapshot
// (a full disk). The main mode is checked first:
// lineCount's error leaves before anything is opened.
bool writeReadingsFile(const std::string& path, const ReadingsRecord& record, const InstrumentVars& vars,
                       std::optional<std::uint32_t> instrumentTime);

// Reads a readings file into record, which is not cleared first: 0 complete,
// 1 the file does not open, 2 empty or incomplete (the lines read are stored).
int loadReadingsFile(const std::string& path, ReadingsRecord& record);
