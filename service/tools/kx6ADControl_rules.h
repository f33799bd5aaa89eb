// The outputs window's rules, apart from its widgets: the records it writes,
// the texts it shows and its status line after a tick's writes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/instrument_vars.h"

constexpr int LOOP_OUTPUTS = 3;
constexpr int RELAY_OUTPUTS = 5;
// Bar positions are tenths of a milliampere: 4.0 to 20.0 mA.
constexpr int LOOP_MIN_POSITION = 40;
constexpr int LOOP_MAX_POSITION = 200;

// The current of a bar position as its label shows it ("%.1f").
std::string loopCurrentText(int position);
// cmd 3: float values 1-3 the currents in mA, every other value 0.
InputsOutputs currentLoopRecord(const std::array<int, LOOP_OUTPUTS>& positions);

// Fault alarm bit 0, Warning alarm bit 1, Gas alarm bit 2, Aux relays 1 and 2
// bits 3 and 4.
std::int32_t relayBits(const std::array<bool, RELAY_OUTPUTS>& checked);
// cmd 5: integer value 1 the relay bits, every other value 0.
InputsOutputs relayRecord(std::int32_t bits);

// An input current as its label shows it ("%5.2lf").
std::string inputCurrentText(double mA);

// One output write of a tick: whether it went through, and lastComError when not.
struct OutputWrite {
    bool ok = true;
    int error = 0;
};
// The status line after a tick's writes: nullopt when nothing was written (the
// line keeps its text), empty when all went through, else "Failed to set
// outputs" with the code of the last write that failed, whatever came after it.
std::optional<std::string> outputsStatus(const std::vector<OutputWrite>& writes);
