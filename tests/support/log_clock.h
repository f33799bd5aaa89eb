// The readings logs on a clock of the test's own, read in UTC, so that the
// dates and times they write do not depend on the machine.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>

class FixedLogClock {
public:
    FixedLogClock();  // starts at 2024-03-15 12:00:00
    ~FixedLogClock();
    FixedLogClock(const FixedLogClock&) = delete;
    FixedLogClock& operator=(const FixedLogClock&) = delete;

    std::time_t now = 0;

private:
    std::optional<std::string> savedTz_;
};

// 2024-03-15 00:00:00 UTC plus seconds.
std::time_t march15(long seconds);
