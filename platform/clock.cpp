/*
 * Measures time from a steady clock read at start-up, so deadlines built on it ignore changes of
 * the wall clock.
 */
#include "clock.h"

#include <chrono>
#include <thread>

namespace platform {

namespace {
const auto programStart = std::chrono::steady_clock::now();
}

void sleepMs(int ms)
{
    // Zero or less returns at once.
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::int64_t tickMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 programStart)
        .count();
}

}  // namespace platform
