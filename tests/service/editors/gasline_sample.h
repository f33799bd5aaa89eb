// A gas line with values that its texts round (the calibration constant
// shows "1.1033", the alarm level "12.346"), so that an update that reads
// back an untouched text shows it.
#pragma once

#include <cstdio>

#include "data/instrument_vars.h"

inline GaslineVars sampleGasline()
{
    GaslineVars g{};
    g.lineNr = 1;
    g.gasType = 8;  // SO2
    g.gasUnit = 3;  // ppm
    std::snprintf(g.concFmt, sizeof g.concFmt, "%s", "%6.2f");
    g.gasAlarm1 = 12.345678f;
    g.gasAlarm2 = 0.5f;
    g.gasAt4mA = 1.5f;
    g.gasAt20mA = 250.0f;
    g.minLinePos = 10;
    g.maxLinePos = 50;
    g.refLinePosSet = 31.25f;
    g.maxLinePosDev = 2.5f;
    g.flangeConc = 1.0f;
    g.rtConc = 4.0f;
    g.calibrationConst = 1.1033328771591187f;
    g.ratioOffset = 0.125f;
    g.flags = 0x80 | (1 << GASLINE_HSAT_SHIFT);
    g.lineNrSpan = 2;
    for (int i = 0; i < 24; ++i)
        g.compPar[i] = 0.25f * i;
    return g;
}
