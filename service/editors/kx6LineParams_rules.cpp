#include "kx6LineParams_rules.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "data/enums.h"
#include "readings/readings_text.h"
#include "service/editors/var_editor_rules.h"

namespace {

struct MolarMass {
    int gas;
    double mass;
};

const MolarMass MOLAR_MASSES[] = {
    {2, 31.9988},  {3, 17.0304},  {4, 36.4609}, {5, 28.0104},  {6, 20.0063},  {7, 30.0061},   {8, 64.0588},
    {9, 34.0758},  {10, 18.01},   {11, 27.03},  {13, 141.94},  {14, 26.04},   {15, 44.01},    {16, 16.04},
    {17, 44.01},   {18, 42.08},   {19, 28.05},  {20, 30.07},   {21, 46.0055}, {22, 30.026},   {23, 62.5},
    {24, 30.0061}, {25, 127.91},  {26, 84.93},  {27, 44.05},   {28, 98.92},   {29, 50.488},   {30, 53.06},
    {31, 80.91},   {32, 88.004},  {33, 60.075}, {34, 80.063},  {35, 44.096},  {36, 33.99758}, {37, 2.0159},
};

const MolarMass* findMolarMass(int gasType)
{
    for (const MolarMass& m : MOLAR_MASSES)
        if (m.gas == gasType)
            return &m;
    return nullptr;
}

CodeItem unitItem(int code, const char* suffix = "")
{
    return {code, valueToName(code, unitNames) + std::string(suffix)};
}

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A run of digits as a number, held at 99: wider or longer prints nothing more
// useful and must not overflow printf's field.
int digitRun(const std::string& text, std::size_t& at)
{
    int value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        value = std::min(99, value * 10 + (text[at] - '0'));
        ++at;
    }
    return value;
}

}  // namespace

std::vector<CodeItem> gasTypeItems()
{
    std::vector<CodeItem> items;
    for (const NameValue* e = gasNames; e->value != 0 && e->name[0] != '\0'; ++e)
        items.push_back({e->value, e->name});
    return items;
}

std::vector<CodeItem> gasUnitItems(bool firmware61b2, int gasType)
{
    std::vector<CodeItem> items;
    for (int code : {0, 1, 2, 3, 4, 5, 8, 9, 10, 13, 14, 15})
        items.push_back(unitItem(code));
    if (firmware61b2) {
        for (int code : {16, 17, 18})
            items.push_back(unitItem(code));
        items.push_back({19, "Pa (Pascal)"});
        for (int code : {20, 21})
            items.push_back(unitItem(code));
    }
    items.push_back({UNIT_C, "C (Celsius)"});
    items.push_back({UNIT_K, "K (Kelvin)"});
    if (firmware61b2 && gasType == GAS_H2O)
        for (int code : {22, 23, 24})
            items.push_back(unitItem(code, " (Dewpoint)"));
    return items;
}

std::vector<CodeItem> rtfUnitItems()
{
    return {unitItem(0), unitItem(1), unitItem(3), unitItem(4)};
}

CodeItem placeholderItem(int code)
{
    return {code, "(code " + std::to_string(code) + ")"};
}

bool hasMolarMass(int gasType)
{
    return findMolarMass(gasType) != nullptr;
}

double molarMass(int gasType)
{
    const MolarMass* m = findMolarMass(gasType);
    if (!m)
        throw std::runtime_error("Invalid gas type selection.");
    return m->mass;
}

float rtfUnitFactor(int rtfUnit, int gasType)
{
    // 8.3145 x 273: the molar volume at 273 K and 1.01325 bar.
    constexpr double MOLAR_VOLUME = 2269.8585;
    switch (rtfUnit) {
    case 1:
        return 1;
    case 4:
        return 1000;
    case 0:
        return static_cast<float>(MOLAR_VOLUME / (molarMass(gasType) * 1000 * 1.01325));
    case 3:
        return static_cast<float>(10000 * MOLAR_VOLUME / (molarMass(gasType) * 1000 * 1.01325));
    default:
        throw std::runtime_error("Invalid gas unit selection.");
    }
}

float lineWidthModel(const LineWidthInputs& in)
{
    const double c = floatOf(in.conc);
    const double p = floatOf(in.pressure);
    const double t = floatOf(in.temperature) + 273.0;
    const double a0 = floatOf(in.a0), a1 = floatOf(in.a1), a8 = floatOf(in.a8), a9 = floatOf(in.a9);
    const double a11 = floatOf(in.a11);
    const double q = (p / 1.013) * std::pow(296.0 / t, a11);
    double s = 0;
    if (a8 < 0) {
        double whole = 0;
        s = c * std::modf(std::fabs(a8), &whole);
    } else if (t > 335) {
        s = a8;
    }
    const double pressure = (1 + s) * q - 1;
    double r = t / 296.0 - 1;
    if (in.gasType == GAS_NH3 && r > 0.01)
        r = std::pow(r, 0.75);
    return static_cast<float>(1 + a0 * pressure + a1 * pressure * pressure + a9 * r);
}

bool tempLine(int mainMode, int lineNr)
{
    return ((mainMode == 5 || mainMode == 6) && lineNr > 0) || (mainMode == 7 && lineNr > 1);
}

GaslineEnabling gaslineEnabling(int mainMode, int lineNr, bool serviceMode)
{
    SettingsVars settings{};
    settings.mainMode = mainMode;
    const bool temperature = tempLine(mainMode, lineNr);
    const bool last = lineNr == lineCount(settings) - 1;
    return {serviceMode && !temperature, !temperature || last, !temperature, serviceMode};
}

bool unitRefused(int unit, int mainMode, int editLineNumber)
{
    bool bad = unit == UNIT_K || unit == UNIT_C;
    if (mainMode >= 5 && mainMode <= 7) {
        SettingsVars settings{};
        settings.mainMode = mainMode;
        if (lineCount(settings) == editLineNumber)
            bad = !bad;
    }
    return bad;
}

bool concFormatAccepted(const std::string& format)
{
    std::size_t at = 0;
    if (format.empty() || format[at++] != '%')
        return false;
    digitRun(format, at);
    if (at >= format.size() || format[at++] != '.')
        return false;
    digitRun(format, at);
    return at + 1 == format.size() && format[at] == 'f';
}

std::string concFormatRefusal(const std::string& format)
{
    return concFormatAccepted(format) ? std::string() : CONC_FORMAT_REFUSAL;
}

std::string concText(const std::string& format, float value)
{
    const std::string used = concFormatAccepted(format) ? format : DEFAULT_CONC_FORMAT;
    std::size_t at = 1;
    const bool zeroPad = used[at] == '0';
    const int width = digitRun(used, at);
    ++at;
    const int precision = digitRun(used, at);
    return trimmed(zeroPad ? printedText("%0*.*f", width, precision, value)
                           : printedText("%*.*f", width, precision, value));
}

int gasLineNumber(int lineNr, int mainMode, Access accessMode)
{
    SettingsVars settings{};
    settings.mainMode = mainMode;
    if (mainMode == 6 && accessMode != Access::Service && lineNr == lineCount(settings) - 1)
        return lineNr;
    return lineNr + 1;
}

std::string gasLineCloseQuestion(int shownNumber)
{
    return "Upload changes to Gas-" + std::to_string(shownNumber) + " parameters to instrument?";
}

GaslineFields gaslineFields(const GaslineVars& g, bool hsatSupported)
{
    GaslineFields f;
    f.gasType = g.gasType;
    f.gasUnit = g.gasUnit;
    f.concFmt = fieldText(g.concFmt);
    f.alarm1 = trimmed(printedText("%7.5g", g.gasAlarm1));
    f.alarm2 = trimmed(printedText("%7.5g", g.gasAlarm2));
    f.at4mA = concText(f.concFmt, g.gasAt4mA);
    f.at20mA = concText(f.concFmt, g.gasAt20mA);
    f.flangeConcBase = g.flangeConc;
    f.rtConcBase = g.rtConc;
    f.minLinePos = std::to_string(g.minLinePos);
    f.maxLinePos = std::to_string(g.maxLinePos);
    f.refLinePosSet = printedText("%.2f", g.refLinePosSet);
    f.maxLinePosDev = printedText("%.2f", g.maxLinePosDev);
    f.calibrationConst = printedText("%.5g", g.calibrationConst);
    f.ratioOffset = printedText("%.4f", g.ratioOffset);
    f.lineNrSpan = printedText("%1d", static_cast<int>(g.lineNrSpan));
    f.lwidthCorrect = (g.flags & GASLINE_FLAG_LWIDTH_CORRECT) != 0;
    const int hsat = hsatSupported ? (g.flags & GASLINE_HSAT_MASK) >> GASLINE_HSAT_SHIFT : 0;
    f.hsat = hsat > 2 ? 2 : hsat;
    for (int i = 0; i < 24; ++i)
        f.compPar[i] = printedText("%.6G", g.compPar[i]);
    return f;
}

std::string concentrationText(float base, float factor)
{
    return printedText("%.6g", factor * base);
}

std::string applyGaslineFields(const GaslineFields& now, const GaslineFields& filled, const GaslineContext& context,
                               GaslineVars& gasline)
{
    using F = GaslineFields;
    const FieldEdits<F> e(now, filled);
    return storeAllOrNone(gasline, [&](GaslineVars& g) -> std::string {
        g.gasType = static_cast<byte>(now.gasType);
        g.gasUnit = static_cast<byte>(now.gasUnit);
        e.takeString(g.concFmt, &F::concFmt);
        if (std::string r = concFormatRefusal(fieldText(g.concFmt)); !r.empty())
            return r;
        g.gasAlarm1 = e.take(&F::alarm1, g.gasAlarm1, floatOf);
        g.gasAlarm2 = e.take(&F::alarm2, g.gasAlarm2, floatOf);
        g.gasAt4mA = e.take(&F::at4mA, g.gasAt4mA, floatOf);
        g.gasAt20mA = e.take(&F::at20mA, g.gasAt20mA, floatOf);
        if (e.changed(&F::flangeConcBase))
            g.flangeConc = now.flangeConcBase;
        if (e.changed(&F::rtConcBase))
            g.rtConc = now.rtConcBase;

        const int min = e.take(&F::minLinePos, static_cast<int>(g.minLinePos), intOf);
        const int max = e.take(&F::maxLinePos, static_cast<int>(g.maxLinePos), intOf);
        const float ref = e.take(&F::refLinePosSet, g.refLinePosSet, floatOf);
        if (min < 0 || max < 0 || min > 63 || max > 63)
            return "'Min/Max line position' must be in range 0-63";
        if (min >= max)
            return "'Min line position' must be below 'Max line position'";
        if (!(min < ref && ref < max))
            return "'Reference line position' must be between 'Min/Max line position'";
        g.minLinePos = static_cast<byte>(min);
        g.maxLinePos = static_cast<byte>(max);
        g.refLinePosSet = ref;
        g.maxLinePosDev = e.take(&F::maxLinePosDev, g.maxLinePosDev, floatOf);
        g.calibrationConst = e.take(&F::calibrationConst, g.calibrationConst, floatOf);
        g.ratioOffset = e.take(&F::ratioOffset, g.ratioOffset, floatOf);
        g.lineNrSpan = e.take(&F::lineNrSpan, g.lineNrSpan, intOf);

        if (now.lwidthCorrect) {
            if (context.foldFactor == 1.0f)
                return "Could not set 'Linewidth measurements' to ON\nCheck 'FF Factor' & 'FF Width' (Settings)";
            if (context.lowSignalLevel > context.lwThreshold)
                return "Could not set 'Linewidth measurements' to ON\n'Low signal level' can not be larger than "
                       "'Linewidth threshold' (Guard)";
        }
        g.flags = e.take(&F::lwidthCorrect, g.flags, [&g](bool on) {
            return on ? g.flags | GASLINE_FLAG_LWIDTH_CORRECT : g.flags & ~GASLINE_FLAG_LWIDTH_CORRECT;
        });
        g.flags = e.take(&F::hsat, g.flags, [&g](int choice) {
            return (g.flags & ~GASLINE_HSAT_MASK) | ((choice & 3) << GASLINE_HSAT_SHIFT);
        });
        for (int i = 0; i < 24; ++i)
            g.compPar[i] = takeText(now.compPar[i], filled.compPar[i], g.compPar[i], floatOf);
        return {};
    });
}
