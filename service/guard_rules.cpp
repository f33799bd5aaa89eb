/*
 * Converts the guard limits of the instrument image to edit texts and back. Formatting cannot
 * fail; parsing runs field by field and stops at a refusal message, which the caller gets as the
 * return value. The laser current and the low signal level are also checked against the settings
 * and the gas lines, which are read but not changed.
 */
#include "guard_rules.h"

#include "data/enums.h"
#include "service/var_editor_rules.h"

namespace {

// %G keeps six significant digits and drops trailing zeros: 25.0 becomes "25" and 0.05 stays
// "0.05".
std::string shortest(float value)
{
    return printedText("%G", static_cast<double>(value));
}

}  // namespace

GuardFields guardFields(const GuardVars& g)
{
    GuardFields f;
    f.minLaserTemp = shortest(g.minLaserTemp);
    f.maxLaserTemp = shortest(g.maxLaserTemp);
    f.minBoxTemp = shortest(g.minBoxTemp);
    f.maxBoxTemp = shortest(g.maxBoxTemp);
    f.minSupplyVolt = shortest(g.minSupplyVolt);
    f.maxPeltPump = shortest(g.maxPeltPump);
    f.maxLaserDC = std::to_string(g.maxLaserDC);
    f.minDirect = std::to_string(g.minDirect);
    f.minTransmission = shortest(g.minTransmission);
    f.lowSignalLevel = shortest(g.lowSignalLevel);
    f.lwThreshold = shortest(g.lwThreshold);
    return f;
}

bool lineWidthMeasured(const SettingsVars& settings, const GaslineVars* gasline)
{
    // The mode is checked before lineCount sees it; outside 0 to 7 the loop runs zero times and
    // gasline is not touched.
    const int lines = settings.mainMode >= 0 && settings.mainMode <= 7 ? lineCount(settings) : 0;
    for (int i = 0; i < lines; ++i)
        if (gasline[i].flags & GASLINE_FLAG_LWIDTH_CORRECT)
            return true;
    return false;
}

std::string applyGuardFields(const GuardFields& f, const SettingsVars& settings, const GaslineVars* gasline,
                             GuardVars& g)
{
    g.minLaserTemp = floatOf(f.minLaserTemp);
    g.maxLaserTemp = floatOf(f.maxLaserTemp);
    g.minBoxTemp = floatOf(f.minBoxTemp);
    g.maxBoxTemp = floatOf(f.maxBoxTemp);
    g.minSupplyVolt = floatOf(f.minSupplyVolt);
    g.maxPeltPump = floatOf(f.maxPeltPump);

    const int laserDC = intOf(f.maxLaserDC);
    if (std::string r = rangeRefusal(laserDC, 0, 255, "Max laser DC"); !r.empty())
        return r;
    if (laserDC < settings.laserDC)
        return "'Max laser DC' can not be lower than 'Laser DC' (Settings)";
    // The range check above makes this cast lossless.
    g.maxLaserDC = static_cast<byte>(laserDC);

    const int direct = intOf(f.minDirect);
    if (std::string r = rangeRefusal(direct, 0, 255, "Min direct signal"); !r.empty())
        return r;
    g.minDirect = static_cast<byte>(direct);

    g.minTransmission = floatOf(f.minTransmission);

    const float low = floatOf(f.lowSignalLevel);
    const float threshold = floatOf(f.lwThreshold);
    // Both values are parsed before either is stored, so a refusal here keeps the old pair
    // together. Equal values pass.
    if (low > threshold && lineWidthMeasured(settings, gasline))
        return "'Low signal level' can not be larger than 'Linewidth threshold'";
    g.lowSignalLevel = low;
    g.lwThreshold = threshold;
    return {};
}
