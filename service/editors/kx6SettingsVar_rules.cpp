#include "kx6SettingsVar_rules.h"

#include <cstdio>

#include "data/assign.h"
#include "data/enums.h"
#include "data/firmware.h"
#include "service/editors/var_editor_rules.h"

namespace {

std::uint32_t unsignedOf(const std::string& text)
{
    std::uint32_t value = 0;
    assignUnsigned(value, text);
    return value;
}

int clampedOf(const std::string& text, int lo, int hi)
{
    int value = 0;
    assignIntInRange(value, text, lo, hi);
    return value;
}

// Rows of the span-mode list from release 6.1c1 on; 3 and 4 are kept only to
// be converted.
const NameValue NEW_SPAN_MODES[] = {
    {0, "NO_ACTION"},  {1, "OFFLINE_CLOSEDCELL"}, {2, "INLINE_OPENCELL"}, {3, "(Obsolete)"},
    {4, "(Obsolete)"}, {5, "INLINE_CLOSEDCELL"},
};
const NameValue SCALE_WITH_OPL = {6, "Scale with OPL"};
const NameValue OTHER_SPAN_MODE = {-10, "OTHER"};

ModeItem modeItem(const NameValue& entry)
{
    return {entry.value, std::to_string(entry.value) + ": " + entry.name};
}

std::vector<ModeItem> itemsOf(const NameValue* table)
{
    std::vector<ModeItem> items;
    for (const NameValue* e = table; e->name[0] != '\0'; ++e)
        items.push_back(modeItem(*e));
    return items;
}

constexpr int PLC_GAS2 = 2;
constexpr int PLC_GAS3 = 3;
constexpr int PLC_SPECTRAL_TEMP = 5;

// Gas lines of a main mode, none for a mode the analyser should not hold.
int safeLineCount(const SettingsVars& settings)
{
    return settings.mainMode >= 0 && settings.mainMode <= 7 ? lineCount(settings) : 0;
}

bool anyBackground(const float* backgr)
{
    float sum = 0;
    for (int i = 0; i < SPECTRUM_POINTS; ++i)
        sum += backgr[i];
    return sum != 0;
}

}  // namespace

std::string errorCurrentText(int code)
{
    if (code == 1)
        return "2.0";
    if (code % 10 == 0)
        return std::to_string(code / 10);
    return printedText("%d.%d", code / 10, code % 10);
}

void modulationFields(const ModulationVars& m, SettingsFields& f)
{
    f.amplitude = printedText("%.3f", m.amplitude);
    f.phase = printedText("%.1f", m.phase);
    f.cos0offset = std::to_string(static_cast<int>(m.cos0offset));
    f.sin0offset = std::to_string(static_cast<int>(m.sin0offset));
    f.StepPerVcos = printedText("%.2f", m.StepPerVcos);
    f.StepPerVsin = printedText("%.2f", m.StepPerVsin);
    f.V0offset = printedText("%.4f", m.V0offset);
}

SettingsFields settingsFields(const SettingsVars& s)
{
    SettingsFields f;
    f.laserDC = std::to_string(s.laserDC);
    f.reductionDC = std::to_string(s.reductionDC);
    f.darkDC = std::to_string(s.darkDC);
    f.servoNormal = std::to_string(s.servoNormal);
    f.servoZero = std::to_string(s.servoZero);
    f.servoSpan = std::to_string(s.servoSpan);
    f.dualPath = s.dualPath != 0;
    f.rampSlope = std::to_string(s.rampSlope);
    f.rampStep = std::to_string(s.rampStep);
    f.rampDelay = std::to_string(s.rampDelay);
    f.darkDelay = std::to_string(s.darkDelay);
    f.timerCount = std::to_string(s.timerCount);
    f.rawAvgs = std::to_string(s.rawAvgs);

    f.laserTempSet = printedText("%.4f", s.laserTempSet);
    f.serviceTempSet = printedText("%.4f", s.serviceTempSet);
    f.tempSetSlope = printedText("%.3f", s.tempSetSlope);
    f.avLinePosCount = std::to_string(s.avLinePosCount);
    f.peltPumpCorrect = printedText("%.3f", s.peltPumpCorrect);
    f.Nhwhm = printedText("%.2f", s.Nhwhm);
    f.foldFactor = printedText("%.2f", s.foldFactor);
    f.foldOrder = std::to_string(s.foldOrder);
    f.signCaption = s.dhSignCorrect == 1 ? "1" : "-1";

    f.mainMode = std::to_string(s.mainMode);
    f.gainMode = std::to_string(s.gainMode);
    f.zeroMode = s.zeroMode;
    f.spanMode = s.spanMode;
    f.trackMode = std::to_string(s.trackMode);
    f.plc2 = s.setPLC2 <= PLC_SPECTRAL_TEMP ? s.setPLC2 : -1;
    f.plc3 = s.setPLC3 <= PLC_SPECTRAL_TEMP ? s.setPLC3 : -1;
    f.PLCoutLimit = printedText("%.7g", s.PLCoutLimit);
    f.ZURlinkFmt = std::to_string(s.ZURlinkFmt);
    f.airPressSensor = s.airPressSensor != 0;
    f.errorCurrentOn = s.PLCoutError_mA != 0;
    f.errorCurrent = errorCurrentText(s.PLCoutError_mA);
    f.negativeConc = s.negativeConc != 0;
    f.backgrCorrect = s.backgrCorrect != 0;

    modulationFields(s.modulation, f);
    const int level = (s.serviceFlags >> SERVICE_SYSLOG_LEVEL_SHIFT) & 3;
    f.syslogLevel = level < 3 ? level : -1;
    f.serviceMode = (s.serviceFlags & SERVICE_FLAG_INSTR_SERVICE_MODE) != 0;
    f.piezoTestDisabled = (s.serviceFlags & SERVICE_FLAG_PIEZO_TEST_DISABLED) != 0;
    return f;
}

std::optional<ZeroSpanConversion> zeroSpanConversion(int zero, int span, bool firmware61c1, const char* progVer)
{
    ZeroSpanConversion c{zero, span, firmware61c1, {}};
    const char* format;
    if (firmware61c1) {
        if (span != 3 && span != 4)
            return std::nullopt;
        c.span = span == 3 ? 2 : 5;
        if (zero == 0)
            c.zero = 1;
        format = "Obsolete combination (ZERO,SPAN) mode = ( %s , %s )\nfor Eprom version %s.\n"
                 "Convert to (ZERO,SPAN) mode = ( %s , %s )?\nAccept changes?";
    } else {
        if (zero == 0)
            return std::nullopt;
        if (span == 2)
            c.span = 3;
        else if (span == 5)
            c.span = 4;
        c.zero = 0;
        format = "Invalid combination (ZERO,SPAN) mode = ( %s , %s )\nfor Eprom version %s.\n"
                 "Converting to (ZERO,SPAN) mode = ( %s , %s )\n";
    }
    char text[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, format, valueToName(zero, zeroModeNames), valueToName(span, spanModeNames),
                  progVer, valueToName(c.zero, zeroModeNames), valueToName(c.span, spanModeNames));
#pragma GCC diagnostic pop
    c.text = text;
    return c;
}

void convertZeroSpan(SettingsVars& s, bool firmware61c1, const char* progVer, const ConversionBox& box)
{
    const std::optional<ZeroSpanConversion> c = zeroSpanConversion(s.zeroMode, s.spanMode, firmware61c1, progVer);
    if (!c)
        return;
    if (!c->ask) {
        s.zeroMode = c->zero;
        s.spanMode = c->span;
    }
    const bool yes = box(*c);
    if (c->ask && yes) {
        s.zeroMode = c->zero;
        s.spanMode = c->span;
    }
}

std::vector<ModeItem> zeroModeItems()
{
    return itemsOf(zeroModeNames);
}

std::vector<ModeItem> spanModeItems(const char* progVer)
{
    if (compareFirmwareVersion(progVer, FW_6_1C1) < 0)
        return itemsOf(spanModeNames);
    std::vector<ModeItem> items;
    for (const NameValue& e : NEW_SPAN_MODES)
        items.push_back(modeItem(e));
    if (compareFirmwareVersion(progVer, FW_6_1F1_5) >= 0)
        items.push_back(modeItem(SCALE_WITH_OPL));
    items.push_back(modeItem(OTHER_SPAN_MODE));
    return items;
}

bool laserTempPasses(float x, const SettingsVars& s, const GuardVars& guard)
{
    return (s.serviceFlags & SERVICE_FLAG_INSTR_SERVICE_MODE) || (guard.maxLaserTemp <= x && x <= guard.minLaserTemp);
}

bool plcOutputRefused(int output, int mainMode)
{
    return (output == PLC_SPECTRAL_TEMP && mainMode < 5) || (output == PLC_GAS3 && mainMode != 3 && mainMode != 4)
           || (output == PLC_GAS2 && (mainMode == 1 || mainMode == 5));
}

namespace {

// One update's checks and stores on s, group by group in the order of the
// fields; each group returns its refusal, empty when it passed.
struct SettingsUpdate {
    using F = SettingsFields;
    const FieldEdits<SettingsFields>& e;
    const SettingsFields& f;
    const SettingsContext& context;
    SettingsVars& s;
    SettingsApplied& out;

    int byteText(std::string F::*text, byte held) const { return e.take(text, static_cast<int>(held), intOf); }
    std::string laserCurrents();         // the laser currents, the servo levels and the dual path
    std::string rampTiming();            // the ramp and its timing
    std::string laserTemperature();      // the laser set temperature, when the user typed it
    std::string lineFinding();           // temperature slope, line finding and the fold filter
    std::string measureModes();          // the main, gain, zero and span modes
    std::string currentOutputs();        // line tracking, the current outputs and the serial format
    std::string backgroundCorrection();  // background correction, refused without a background
    std::string serviceFlags();          // the service flags: service mode, piezo test and syslog level
    std::string modulationParameters();  // the modulation parameters
};

std::string SettingsUpdate::laserCurrents()
{
    const int laserDC = byteText(&F::laserDC, s.laserDC);
    if (std::string r = rangeRefusal(laserDC, 0, 255, "Laser DC"); !r.empty())
        return r;
    if (laserDC > context.guard.maxLaserDC)
        return "'Laser DC' cannot be larger than 'Max laser DC' (Guard)";
    const int reduction = byteText(&F::reductionDC, s.reductionDC);
    if (std::string r = rangeRefusal(reduction, 0, 255, "Laser correction"); !r.empty())
        return r;
    if (reduction > laserDC)
        return "'Laser correction' can not be larger than 'Laser DC'";
    s.laserDC = static_cast<byte>(laserDC);
    s.reductionDC = static_cast<byte>(reduction);

    const struct {
        std::string F::*text;
        const char* name;
        byte& field;
    } bytes[] = {
        {&F::darkDC, "Laser dark", s.darkDC},
        {&F::servoNormal, "Servo Normal", s.servoNormal},
        {&F::servoZero, "Servo Zero", s.servoZero},
        {&F::servoSpan, "Servo Span", s.servoSpan},
    };
    for (const auto& b : bytes) {
        const int value = byteText(b.text, b.field);
        if (std::string r = rangeRefusal(value, 0, 255, b.name); !r.empty())
            return r;
        b.field = static_cast<byte>(value);
    }
    s.dualPath = e.takeCheck(&F::dualPath, s.dualPath);
    return {};
}

std::string SettingsUpdate::rampTiming()
{
    s.rampSlope = e.take(&F::rampSlope, s.rampSlope, [](const std::string& text) { return clampedOf(text, 0, 4095); });
    const int step = byteText(&F::rampStep, s.rampStep);
    if (std::string r = rangeRefusal(step, 0, 4, "Ramp step"); !r.empty())
        return r;
    s.rampStep = static_cast<byte>(step);
    s.rampDelay = e.take(&F::rampDelay, s.rampDelay, unsignedOf);
    s.darkDelay = e.take(&F::darkDelay, s.darkDelay, unsignedOf);
    s.timerCount = e.take(&F::timerCount, s.timerCount, unsignedOf);
    s.rawAvgs = e.take(&F::rawAvgs, s.rawAvgs, intOf);
    return {};
}

std::string SettingsUpdate::laserTemperature()
{
    if (f.laserTempEdited && e.changed(&F::laserTempSet)) {
        const float x = floatOf(f.laserTempSet);
        if (!laserTempPasses(x, s, context.guard))
            return LASER_TEMP_REFUSAL;
        s.laserTempSet = x;
        s.serviceTempSet = x;
        out.laserTempTaken = true;
    }
    return {};
}

std::string SettingsUpdate::lineFinding()
{
    s.tempSetSlope = e.take(&F::tempSetSlope, s.tempSetSlope, floatOf);
    s.avLinePosCount = e.take(&F::avLinePosCount, s.avLinePosCount, intOf);
    s.peltPumpCorrect = e.take(&F::peltPumpCorrect, s.peltPumpCorrect, floatOf);
    s.Nhwhm = e.take(&F::Nhwhm, s.Nhwhm, floatOf);

    const float fold = e.take(&F::foldFactor, s.foldFactor, floatOf);
    if (fold == 1.0f) {
        const int lines = safeLineCount(s);
        for (int i = 0; i < lines; ++i)
            if (context.gasline[i].flags & GASLINE_FLAG_LWIDTH_CORRECT)
                return "For 'FF Factor'=1.0 (page 2) 'Linewidth measurements' (Gasline) should be OFF";
    }
    s.foldFactor = fold;
    s.foldOrder = e.take(&F::foldOrder, s.foldOrder, intOf);
    s.dhSignCorrect =
        e.take(&F::signCaption, s.dhSignCorrect, [](const std::string& sign) { return sign == "1" ? 1 : -1; });
    return {};
}

std::string SettingsUpdate::measureModes()
{
    const int mode = e.take(&F::mainMode, s.mainMode, intOf);
    // lineCount knows modes 0 to 7 only; another would give the program a gas-line count the analyser lacks.
    if (std::string r = rangeRefusal(mode, 0, 7, "Main measure mode"); !r.empty())
        return r;
    s.mainMode = mode;
    s.gainMode = e.take(&F::gainMode, s.gainMode, intOf);
    s.zeroMode = f.zeroMode.value_or(s.zeroMode);
    s.spanMode = f.spanMode.value_or(s.spanMode);
    convertZeroSpan(s, context.firmware61c1, context.progVer, context.conversionBox);
    out.modesTaken = true;
    out.zeroMode = s.zeroMode;
    out.spanMode = s.spanMode;
    return {};
}

std::string SettingsUpdate::currentOutputs()
{
    s.trackMode = e.take(&F::trackMode, s.trackMode, intOf);
    if (f.plc2 >= 0)
        s.setPLC2 = static_cast<byte>(f.plc2);
    if (f.plc3 >= 0)
        s.setPLC3 = static_cast<byte>(f.plc3);
    s.PLCoutLimit = e.take(&F::PLCoutLimit, s.PLCoutLimit, floatOf);
    s.ZURlinkFmt = e.take(&F::ZURlinkFmt, s.ZURlinkFmt, intOf);
    s.airPressSensor = e.takeCheck(&F::airPressSensor, s.airPressSensor);
    if (!f.errorCurrentOn) {
        s.PLCoutError_mA = 0;
    } else if (e.changed(&F::errorCurrent) || e.changed(&F::errorCurrentOn)) {
        const double tenths = (static_cast<double>(floatOf(f.errorCurrent)) + 0.05) * 10;
        // One byte of tenths: 25.5 mA at most.
        if (!(tenths >= 0 && tenths < 256))
            return "'PLC error output, fixed mA' must be in the range [0-25.5]";
        const int n = static_cast<int>(tenths);
        s.PLCoutError_mA = static_cast<byte>(n == 0 || n == 20 ? 1 : n);
    }
    s.negativeConc = e.takeCheck(&F::negativeConc, s.negativeConc);
    return {};
}

std::string SettingsUpdate::backgroundCorrection()
{
    if (f.backgrCorrect && !anyBackground(context.backgr))
        return "Background is not available";
    s.backgrCorrect = e.takeCheck(&F::backgrCorrect, s.backgrCorrect);
    return {};
}

std::string SettingsUpdate::serviceFlags()
{
    byte flags = s.serviceFlags
                 & ~(SERVICE_FLAG_INSTR_SERVICE_MODE | SERVICE_SYSLOG_LEVEL_MASK | SERVICE_FLAG_PIEZO_TEST_DISABLED);
    if (f.serviceMode)
        flags |= SERVICE_FLAG_INSTR_SERVICE_MODE;
    if (f.piezoTestDisabled)
        flags |= SERVICE_FLAG_PIEZO_TEST_DISABLED;
    flags |= static_cast<byte>((f.syslogLevel & 3) << SERVICE_SYSLOG_LEVEL_SHIFT);
    s.serviceFlags = flags;
    return {};
}

std::string SettingsUpdate::modulationParameters()
{
    ModulationVars& m = s.modulation;
    auto offset = [](const std::string& text) { return clampedOf(text, 0, 4095); };
    m.amplitude = e.take(&F::amplitude, m.amplitude, floatOf);
    m.phase = e.take(&F::phase, m.phase, floatOf);
    m.cos0offset = e.take(&F::cos0offset, m.cos0offset, offset);
    m.sin0offset = e.take(&F::sin0offset, m.sin0offset, offset);
    m.StepPerVcos = e.take(&F::StepPerVcos, m.StepPerVcos, floatOf);
    m.StepPerVsin = e.take(&F::StepPerVsin, m.StepPerVsin, floatOf);
    m.V0offset = e.take(&F::V0offset, m.V0offset, floatOf);
    return {};
}

// The checks and stores of an update on s, in their order; the first refusal ends it.
std::string applySettingsTo(const FieldEdits<SettingsFields>& e, const SettingsFields& f,
                            const SettingsContext& context, SettingsVars& s, SettingsApplied& out)
{
    SettingsUpdate update{e, f, context, s, out};
    using Group = std::string (SettingsUpdate::*)();
    const Group groups[] = {
        &SettingsUpdate::laserCurrents,
        &SettingsUpdate::rampTiming,
        &SettingsUpdate::laserTemperature,
        &SettingsUpdate::lineFinding,
        &SettingsUpdate::measureModes,
        &SettingsUpdate::currentOutputs,
        &SettingsUpdate::backgroundCorrection,
        &SettingsUpdate::serviceFlags,
        &SettingsUpdate::modulationParameters,
    };
    for (Group group : groups)
        if (std::string r = (update.*group)(); !r.empty())
            return r;
    return {};
}

}  // namespace

SettingsApplied applySettingsFields(const SettingsFields& now, const SettingsFields& filled,
                                    const SettingsContext& context, SettingsVars& settings)
{
    SettingsApplied out;
    const FieldEdits<SettingsFields> e(now, filled);
    out.refusal = storeAllOrNone(settings, [&](SettingsVars& s) { return applySettingsTo(e, now, context, s, out); });
    if (!out.refusal.empty())
        out.laserTempTaken = false;
    return out;
}
