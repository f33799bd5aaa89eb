// The error log as the window shows it and as it is saved: one row per error
// kind, chosen by its ON time for the grid and by its flag for the file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/instrument_vars.h"

// The name of each error kind, as the grid's first column shows it.
extern const std::array<const char*, ERROR_KINDS> errorKindNames;

// The state, ON time and OFF time cells of one kind; all empty for a kind
// that never became active.
struct ErrorLogCells {
    std::string state;  // "X" still active, "-" ended
    std::string onTime;
    std::string offTime;
};
ErrorLogCells errorLogCells(const ErrorLogRecord& log, int kind);

// One grid row of a kind, as saved: name, state, ON and OFF time.
using ErrorLogRow = std::array<std::string, 4>;

// "errlog%05u.txt" of the serial number.
std::string errorLogFileName(std::uint32_t serial);
// The first line of a new file.
std::string errorLogFileHeader(std::uint32_t serial);
// The block appended for every kind whose flag is set, opened by the time
// line (`ctimeText` ends in its own line end) and closed by "---"; empty when
// no kind is flagged.
std::string errorLogBlock(const ErrorLogRecord& log, const std::array<ErrorLogRow, ERROR_KINDS>& rows,
                          const std::string& ctimeText);

// The width of each time column for the grid's client width and the width of
// its names column.
int errorLogTimeColumnWidth(int clientWidth, int nameWidth);
// The client width that gives the time columns timeWidth each.
int errorLogClientWidth(int nameWidth, int timeWidth);
