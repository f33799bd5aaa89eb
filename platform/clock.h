// Sleep and the monotonic millisecond clock. Scheduling uses this clock; the
// wall clock is only for what is written into files.
#pragma once

#include <cstdint>

namespace platform {

void sleepMs(int ms);

// Milliseconds since program start, monotonic.
std::int64_t tickMs();

}  // namespace platform
