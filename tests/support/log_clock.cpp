/*
 * Points the logs' clock at `now` and the time zone at UTC, and undoes both on destruction,
 * resetting the log writers each time.
 */
#include "log_clock.h"

#include <cstdlib>

#include "readings/log_writers.h"

FixedLogClock::FixedLogClock()
{
    if (const char* tz = std::getenv("TZ"))
        savedTz_ = tz;
    setenv("TZ", "UTC0", 1);
    tzset();
    resetLogWriters();
    now = march15(12 * 3600);
    // Reads the member at each call, so a test moves time by assigning `now`.
    logClock = [this] { return now; };
}

FixedLogClock::~FixedLogClock()
{
    logClock = nullptr;
    resetLogWriters();
    if (savedTz_)
        setenv("TZ", savedTz_->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

std::time_t march15(long seconds)
{
    std::tm t{};
    t.tm_year = 124;
    // Months count from 0 and years from 1900.
    t.tm_mon = 2;
    t.tm_mday = 15;
    return timegm(&t) + seconds;
}
