/*
 * Converts the guard image to texts and back. Values pass through FieldEdits, which tells edited
 * texts from those still as filled in, and the checks run inside storeAllOrNone, so a refusal
 * halfway leaves the image as it was. Two checks reach beyond the guard data, into the settings
 * and the gas lines.
 */
#include "kx6GuardVar_rules.h"

#include "data/enums.h"
#include "service/editors/var_editor_rules.h"

namespace {

// %G prints up to six significant digits: 0.1 shows as "0.1", but 1234.567 shows as "1234.57".
// Reading an untouched text back would therefore lose digits, which is why such a field keeps its
// image value.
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
    // A main mode outside 0 to 7 never reaches lineCount and gives zero lines, so the answer is
    // false. The gasline array must hold at least as many entries as there are lines.
    const int lines = settings.mainMode >= 0 && settings.mainMode <= 7 ? lineCount(settings) : 0;
    for (int i = 0; i < lines; ++i)
        if (gasline[i].flags & GASLINE_FLAG_LWIDTH_CORRECT)
            return true;
    return false;
}

std::string applyGuardFields(const GuardFields& now, const GuardFields& filled, const SettingsVars& settings,
                             const GaslineVars* gasline, GuardVars& guard)
{
    using F = GuardFields;
    const FieldEdits<F> e(now, filled);
    return storeAllOrNone(guard, [&](GuardVars& g) -> std::string {
        g.minLaserTemp = e.take(&F::minLaserTemp, g.minLaserTemp, floatOf);
        g.maxLaserTemp = e.take(&F::maxLaserTemp, g.maxLaserTemp, floatOf);
        g.minBoxTemp = e.take(&F::minBoxTemp, g.minBoxTemp, floatOf);
        g.maxBoxTemp = e.take(&F::maxBoxTemp, g.maxBoxTemp, floatOf);
        g.minSupplyVolt = e.take(&F::minSupplyVolt, g.minSupplyVolt, floatOf);
        g.maxPeltPump = e.take(&F::maxPeltPump, g.maxPeltPump, floatOf);

        // Kept as int until the range check is done: 300 cast to a byte at once would become 44
        // and pass.
        const int laserDC = e.take(&F::maxLaserDC, static_cast<int>(g.maxLaserDC), intOf);
        if (std::string r = rangeRefusal(laserDC, 0, 255, "Max laser DC"); !r.empty())
            return r;
        // With a laser DC of 120 in the settings, 100 is refused and 120 is accepted.
        if (laserDC < settings.laserDC)
            return "'Max laser DC' can not be lower than 'Laser DC' (Settings)";
        g.maxLaserDC = static_cast<byte>(laserDC);

        const int direct = e.take(&F::minDirect, static_cast<int>(g.minDirect), intOf);
        if (std::string r = rangeRefusal(direct, 0, 255, "Min direct signal"); !r.empty())
            return r;
        g.minDirect = static_cast<byte>(direct);

        g.minTransmission = e.take(&F::minTransmission, g.minTransmission, floatOf);

        // Both values are read before either is compared, so the check sees the new pair. A low
        // level of 5 with a threshold of 3 is refused only if some gas line has the line width
        // flag.
        const float low = e.take(&F::lowSignalLevel, g.lowSignalLevel, floatOf);
        const float threshold = e.take(&F::lwThreshold, g.lwThreshold, floatOf);
        if (low > threshold && lineWidthMeasured(settings, gasline))
            return "'Low signal level' can not be larger than 'Linewidth threshold'";
        g.lowSignalLevel = low;
        g.lwThreshold = threshold;
        return {};
    });
}
