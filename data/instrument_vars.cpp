/*
 * Holds the two global variable images and maps mainMode to a line count.
 */
#include "instrument_vars.h"

#include <stdexcept>
#include <string>

InstrumentVars instrumentVars{};
InstrumentVars demoVars{};

int lineCount(const SettingsVars& settings)
{
    static const int lines[8] = {1, 1, 2, 3, 3, 2, 3, 3};
    // The cast makes a negative mainMode huge, so one test covers both ends.
    if (static_cast<std::uint32_t>(settings.mainMode) < 8)
        return lines[settings.mainMode];
    throw std::runtime_error("Invalid mainMode: " + std::to_string(settings.mainMode));
}
