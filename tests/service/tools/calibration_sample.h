// Gas lines for the calibration window: CO in ppm, H2O in %, and CO2 in the
// unit given (the temperature line of the temperature modes), each with its
// own reading, so that every cell shows which line filled it.
#pragma once

#include "data/enums.h"
#include "data/instrument_vars.h"

inline void setCalibrationLines(InstrumentVars& v, int lastUnit = UNIT_C)
{
    const int gases[3] = {5, 10, 15};
    const int units[3] = {UNIT_PPM, 0, lastUnit};
    for (int i = 0; i < 3; ++i) {
        v.gasline[i].gasType = static_cast<byte>(gases[i]);
        v.gasline[i].gasUnit = static_cast<byte>(units[i]);
        v.readings.gasConcAvg[i] = 10.5f * (i + 1);
    }
    v.readings.spectralTempAv = 351.25f;
    v.config.measureLength = 2.5f;
}
