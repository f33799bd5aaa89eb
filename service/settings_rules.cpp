/*
 * Turns the settings image into the editor's field values and the edited fields back into the
 * image. settingsFields prints the numbers with fixed decimals, and applySettingsFields parses
 * them in a fixed order and writes straight into the SettingsVars it is given. Only the main mode
 * is undone on a refusal, so values stored before the failing check keep their new contents. A
 * check that reads that struct therefore sees new or old values depending on its place in the
 * order. The zero and span modes go through convertZeroSpan right after they are stored, and it
 * shows its message through a box supplied by the caller.
 */
#include "settings_rules.h"

#include <cstdio>

#include "data/assign.h"
#include "data/enums.h"
#include "data/firmware.h"
#include "service/var_editor_rules.h"

namespace {

// The variable starts at 0 so that the result is defined even when assignUnsigned stores nothing.
std::uint32_t unsignedOf(const std::string& text)
{
    std::uint32_t value = 0;
    assignUnsigned(value, text);
    return value;
}

// For fields that are brought into range without a message; fields whose bad values must stop the
// update go through rangeRefusal instead.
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

// The table has no length: it ends at the first entry with an empty name, so a table passed here
// must have one.
std::vector<ModeItem> itemsOf(const NameValue* table)
{
    std::vector<ModeItem> items;
    for (const NameValue* e = table; e->name[0] != '\0'; ++e)
        items.push_back(modeItem(*e));
    return items;
}

// These codes are also positions in PLC_OUTPUTS: 2 is "Gas 2", 3 is "Gas 3" and 5, the highest, is
// "Spectral temperature".
constexpr int PLC_GAS2 = 2;
constexpr int PLC_GAS3 = 3;
constexpr int PLC_SPECTRAL_TEMP = 5;

// Gas lines of a main mode, none for a mode the analyser should not hold.
int safeLineCount(const SettingsVars& settings)
{
    return settings.mainMode >= 0 && settings.mainMode <= 7 ? lineCount(settings) : 0;
}

// Judges by the sum of the points, so a spectrum of zeros counts as no background.
bool anyBackground(const float* backgr)
{
    float sum = 0;
    for (int i = 0; i < SPECTRUM_POINTS; ++i)
        sum += backgr[i];
    return sum != 0;
}

}  // namespace

// Code 1 is set apart because applySettingsFields stores 2.0 mA as 1. Whole values lose their
// decimal: 40 gives "4", while 37 gives "3.7" and 255 gives "25.5".
std::string errorCurrentText(int code)
{
    if (code == 1)
        return "2.0";
    if (code % 10 == 0)
        return std::to_string(code / 10);
    return printedText("%d.%d", code / 10, code % 10);
}

// The two offsets are cut to whole numbers, matching the whole 0 to 4095 range in which
// applySettingsFields reads them back.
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

// Fills every page from the image without changing it. laserTempEdited keeps its default of false,
// which marks the laser temperature text as untouched until the window says otherwise.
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
    // A code above the last list entry becomes -1, no selection. applySettingsFields skips a
    // negative index, so such a code survives an update in which the user picks nothing.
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
    // The level takes two bits, but only 0 to 2 are shown as items; 3 becomes -1. On the way back
    // -1 & 3 gives 3 again, so an untouched list does not alter the stored level.
    const int level = (s.serviceFlags >> SERVICE_SYSLOG_LEVEL_SHIFT) & 3;
    f.syslogLevel = level < 3 ? level : -1;
    f.serviceMode = (s.serviceFlags & SERVICE_FLAG_INSTR_SERVICE_MODE) != 0;
    f.piezoTestDisabled = (s.serviceFlags & SERVICE_FLAG_PIEZO_TEST_DISABLED) != 0;
    return f;
}

// Returns nothing when the pair can stay. From 6.1c1 on, spans 3 and 4 become 2 and 5, and a zero
// mode of 0 becomes 1: (0,3) turns into (1,2). On earlier firmware any zero mode other than 0
// becomes 0, and spans 2 and 5 become 3 and 4: (1,2) turns into (0,3). A converted pair needs no
// second conversion, so repeating the call on the result is harmless.
std::optional<ZeroSpanConversion> zeroSpanConversion(int zero, int span, bool firmware61c1, const char* progVer)
{
    // Starts as the unchanged pair, so the branches below set only the parts that differ. The
    // firmware flag doubles as ask.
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
    // snprintf cuts a longer message to 255 characters and still terminates it.
    char text[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The format is chosen at run time, which the compiler's check rejects. Both formats must keep
    // the same five %s in this order: old zero, old span, version, new zero, new span.
    std::snprintf(text, sizeof text, format, valueToName(zero, zeroModeNames), valueToName(span, spanModeNames),
                  progVer, valueToName(c.zero, zeroModeNames), valueToName(c.span, spanModeNames));
#pragma GCC diagnostic pop
    c.text = text;
    return c;
}

// Without a question the new pair is stored before the box appears, and the box's answer is
// ignored. With a question nothing changes until the answer is Yes; a No leaves the obsolete pair
// in s. The box must be callable whenever a conversion is due.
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

// Firmware before 6.1c1 gets the full old table. Later firmware gets the six new rows, then "Scale
// with OPL" only from FW_6_1F1_5 on, and "OTHER" (-10) last.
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

// Both ends of the window pass. The service-mode flag is the one held in s, and
// applySettingsFields calls this before it stores the new flags, so ticking service mode takes
// effect on this check only at the next update.
bool laserTempPasses(float x, const SettingsVars& s, const GuardVars& guard)
{
    return (s.serviceFlags & SERVICE_FLAG_INSTR_SERVICE_MODE) || (guard.maxLaserTemp <= x && x <= guard.minLaserTemp);
}

// Spectral temperature needs mode 5 or higher, Gas 3 needs mode 3 or 4, and Gas 2 is refused in
// modes 1 and 5. Mode 5 thus refuses both Gas 2 and Gas 3 but takes spectral temperature. The
// other outputs are never refused here, and applySettingsFields does not call this check itself.
bool plcOutputRefused(int output, int mainMode)
{
    return (output == PLC_SPECTRAL_TEMP && mainMode < 5) || (output == PLC_GAS3 && mainMode != 3 && mainMode != 4)
           || (output == PLC_GAS2 && (mainMode == 1 || mainMode == 5));
}

SettingsApplied applySettingsFields(const SettingsFields& f, const SettingsContext& context, SettingsVars& s)
{
    SettingsApplied out;
    const int oldMainMode = s.mainMode;
    // Every refusal must leave through here, as this is what restores the main mode. The flags
    // already set in out are returned too, so the caller still learns that a temperature or the
    // modes were stored before the failure.
    auto refuse = [&](std::string message) {
        s.mainMode = oldMainMode;
        out.refusal = std::move(message);
        return out;
    };

    // Both laser values are checked before either is stored, because the correction is limited by
    // the new laser DC and not by the one in the image.
    const int laserDC = intOf(f.laserDC);
    if (std::string r = rangeRefusal(laserDC, 0, 255, "Laser DC"); !r.empty())
        return refuse(r);
    if (laserDC > context.guard.maxLaserDC)
        return refuse("'Laser DC' cannot be larger than 'Max laser DC' (Guard)");
    const int reduction = intOf(f.reductionDC);
    if (std::string r = rangeRefusal(reduction, 0, 255, "Laser correction"); !r.empty())
        return refuse(r);
    if (reduction > laserDC)
        return refuse("'Laser correction' can not be larger than 'Laser DC'");
    s.laserDC = static_cast<byte>(laserDC);
    s.reductionDC = static_cast<byte>(reduction);

    // Ties each text to its name and its target byte. The loop stores as it goes, so a refused
    // "Servo Zero" leaves the new "Laser dark" and "Servo Normal" in place.
    const struct {
        const std::string& text;
        const char* name;
        byte& field;
    } bytes[] = {
        {f.darkDC, "Laser dark", s.darkDC},
        {f.servoNormal, "Servo Normal", s.servoNormal},
        {f.servoZero, "Servo Zero", s.servoZero},
        {f.servoSpan, "Servo Span", s.servoSpan},
    };
    for (const auto& b : bytes) {
        const int value = intOf(b.text);
        if (std::string r = rangeRefusal(value, 0, 255, b.name); !r.empty())
            return refuse(r);
        b.field = static_cast<byte>(value);
    }
    s.dualPath = f.dualPath ? 1 : 0;

    s.rampSlope = clampedOf(f.rampSlope, 0, 4095);
    // Checked as an int before the cast, since a byte would wrap: 256 would turn into 0 and pass.
    const int step = intOf(f.rampStep);
    if (std::string r = rangeRefusal(step, 0, 4, "Ramp step"); !r.empty())
        return refuse(r);
    s.rampStep = static_cast<byte>(step);
    s.rampDelay = unsignedOf(f.rampDelay);
    s.darkDelay = unsignedOf(f.darkDelay);
    s.timerCount = unsignedOf(f.timerCount);
    s.rawAvgs = intOf(f.rawAvgs);

    // The text carries only four decimals, so an untouched field is skipped to keep the stored
    // value exact. Skipping it also keeps an old value outside the guard window from blocking an
    // unrelated update.
    if (f.laserTempEdited) {
        const float x = floatOf(f.laserTempSet);
        if (!laserTempPasses(x, s, context.guard))
            return refuse(LASER_TEMP_REFUSAL);
        s.laserTempSet = x;
        s.serviceTempSet = x;
        out.laserTempTaken = true;
    }

    s.tempSetSlope = floatOf(f.tempSetSlope);
    s.avLinePosCount = intOf(f.avLinePosCount);
    s.peltPumpCorrect = floatOf(f.peltPumpCorrect);
    s.Nhwhm = floatOf(f.Nhwhm);

    const float fold = floatOf(f.foldFactor);
    // 1.0 is exact in a float, so a typed "1" or "1.00" compares equal. The main mode is stored
    // further down, so the gas lines looked at are those of the mode held before this update.
    if (fold == 1.0f) {
        const int lines = safeLineCount(s);
        for (int i = 0; i < lines; ++i)
            if (context.gasline[i].flags & GASLINE_FLAG_LWIDTH_CORRECT)
                return refuse("For 'FF Factor'=1.0 (page 2) 'Linewidth measurements' (Gasline) should be OFF");
    }
    s.foldFactor = fold;
    s.foldOrder = intOf(f.foldOrder);
    // Any caption other than "1" stores -1, just as settingsFields shows any value other than 1 as
    // "-1".
    s.dhSignCorrect = f.signCaption == "1" ? 1 : -1;

    const int mode = intOf(f.mainMode);
    // lineCount knows modes 0 to 7 only; another would give the program a gas-line count the analyser lacks.
    if (std::string r = rangeRefusal(mode, 0, 7, "Main measure mode"); !r.empty())
        return refuse(r);
    s.mainMode = mode;
    s.gainMode = intOf(f.gainMode);
    // With no item selected the mode in the image stays.
    s.zeroMode = f.zeroMode.value_or(s.zeroMode);
    s.spanMode = f.spanMode.value_or(s.spanMode);
    // Must follow the two stores above, as it reads the pair from s and replaces it there.
    convertZeroSpan(s, context.firmware61c1, context.progVer, context.conversionBox);
    out.modesTaken = true;

    s.trackMode = intOf(f.trackMode);
    if (f.plc2 >= 0)
        s.setPLC2 = static_cast<byte>(f.plc2);
    if (f.plc3 >= 0)
        s.setPLC3 = static_cast<byte>(f.plc3);
    s.PLCoutLimit = floatOf(f.PLCoutLimit);
    s.ZURlinkFmt = intOf(f.ZURlinkFmt);
    s.airPressSensor = f.airPressSensor ? 1 : 0;
    if (!f.errorCurrentOn) {
        s.PLCoutError_mA = 0;
    } else {
        // The added 0.05 makes the later cut to int round to the nearest tenth: 3.7 gives about
        // 37.5 and then 37. 25.5 gives 255.5 and fits, while 25.6 gives 256.5 and is refused.
        const double tenths = (static_cast<double>(floatOf(f.errorCurrent)) + 0.05) * 10;
        // One byte of tenths: 25.5 mA at most.
        if (!(tenths >= 0 && tenths < 256))
            return refuse("'PLC error output, fixed mA' must be in the range [0-25.5]");
        // 0 in the byte means the error output is off, so an enabled output never stores it. Both
        // 0 and 20 become 1, the code that errorCurrentText prints as "2.0".
        const int n = static_cast<int>(tenths);
        s.PLCoutError_mA = static_cast<byte>(n == 0 || n == 20 ? 1 : n);
    }
    s.negativeConc = f.negativeConc ? 1 : 0;

    // Only switching the correction on needs a background; switching it off always passes.
    if (f.backgrCorrect && !anyBackground(context.backgr))
        return refuse("Background is not available");
    s.backgrCorrect = f.backgrCorrect ? 1 : 0;

    // Clears just the bits this editor owns and keeps the remaining service flags as they were.
    byte flags = s.serviceFlags
                 & ~(SERVICE_FLAG_INSTR_SERVICE_MODE | SERVICE_SYSLOG_LEVEL_MASK | SERVICE_FLAG_PIEZO_TEST_DISABLED);
    if (f.serviceMode)
        flags |= SERVICE_FLAG_INSTR_SERVICE_MODE;
    if (f.piezoTestDisabled)
        flags |= SERVICE_FLAG_PIEZO_TEST_DISABLED;
    flags |= static_cast<byte>((f.syslogLevel & 3) << SERVICE_SYSLOG_LEVEL_SHIFT);
    s.serviceFlags = flags;

    ModulationVars& m = s.modulation;
    m.amplitude = floatOf(f.amplitude);
    m.phase = floatOf(f.phase);
    m.cos0offset = clampedOf(f.cos0offset, 0, 4095);
    m.sin0offset = clampedOf(f.sin0offset, 0, 4095);
    m.StepPerVcos = floatOf(f.StepPerVcos);
    m.StepPerVsin = floatOf(f.StepPerVsin);
    m.V0offset = floatOf(f.V0offset);
    return out;
}
