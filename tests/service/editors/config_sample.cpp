/*
 * Builds the configuration group that the editor tests start from and returns it by value, so each
 * test can change its own copy.
 */
#include "config_sample.h"

ConfigVars sampleConfig()
{
    // Starts zeroed, so any member not set below is 0 and not indeterminate.
    ConfigVars c{};
    c.measureLength = 1.10333f;
    c.flangeLength = 0.25f;
    c.rtLength = 0.125f;
    c.flangeTemp = 323.0f;
    c.gasPressFixed = 1.01325f;
    c.gasPressAt4mA = 0.5f;
    c.gasPressAt20mA = 2.0f;
    c.gasPressInMethod = 1;
    c.gasTempFixed = 298.15f;
    c.gasTempAt4mA = 273.0f;
    c.gasTempAt20mA = 373.0f;
    c.gasTempInMethod = 4;
    // The three averaging counts differ, so a mix-up between their fields shows in a comparison.
    c.mainLoopAvgs = 10;
    c.lwidthAvgs = 20;
    c.mainLoopTempAvgs = 30;
    c.lwidthAdaptive = 1;
    c.extraInSelect = 2;
    c.extraInAt4mA = 1.5f;
    c.extraInAt20mA = 22.25f;
    c.dryBasis = 1;
    c.h2oInMethod = 1;
    c.h2oFixed = 12.5f;
    c.h2oCalcCorr = 0.75f;
    c.directRefLevel = 0.125f;
    c.spanCheckLevel = 0.875f;
    c.RUtempOffset = -1.5f;
    c.TUtempOffset = 2.5f;
    c.airPressOffset = 0.015f;
    c.airPressSensitCorr = 0.0432137f;
    c.spareInt1 = 7;
    c.spareInt2 = -8;
    c.spareInt3 = 9;
    c.spareFloat = 6.5f;
    return c;
}
