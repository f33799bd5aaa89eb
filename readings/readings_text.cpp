/*
 * Turns the analyser's record into the strings of the measurement window without touching a
 * widget. readingsLines works out names, units and formats for the gas lines; its result goes into
 * readingsTexts together with the window's own state, which carries the count that hiddenLines
 * gives. Printed floating-point values pass through readingText or formatConcentration, and both
 * replace non-finite values and over-long texts before they reach a column.
 */
#include "readings_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/enums.h"

namespace {

constexpr int GAS_H2O = 10;


// Digits of a format run, at most two; -1 when there are more.
int digitRun(const char*& p)
{
    // An empty run gives 0 and leaves p where it was. For "%7.3f" the first call returns 7 and
    // stops on the point, the second returns 3 and stops on the "f".
    int value = 0;
    int count = 0;
    while (*p >= '0' && *p <= '9') {
        if (++count > 2)
            return -1;
        value = value * 10 + (*p++ - '0');
    }
    return value;
}

// Width and precision of a concentration format; false when it has another shape.
bool parseConcFormat(const char* format, int& width, int& precision, bool& zeroPad)
{
    // Each test stops at the first mismatch, so a short or empty string is never read past its
    // NUL.
    const char* p = format;
    if (*p++ != '%')
        return false;
    // A leading 0 is a pad flag only when another digit follows: "%07.3f" pads to width 7 with
    // zeros, while "%0.3f" simply has width 0.
    zeroPad = p[0] == '0' && p[1] >= '0' && p[1] <= '9';
    width = digitRun(p);
    if (width < 0 || *p++ != '.')
        return false;
    precision = digitRun(p);
    return precision >= 0 && p[0] == 'f' && p[1] == '\0';
}

}  // namespace

bool isConcFormat(const char* format)
{
    int width = 0;
    int precision = 0;
    bool zeroPad = false;
    return format && parseConcFormat(format, width, precision, zeroPad);
}

namespace {

std::size_t printedLength(const char* text)
{
    // Leading blanks are padding and do not count: 1.5 through "%7.3f" is "  1.500", length 5.
    // Padding zeros do count.
    return std::strlen(text + std::strspn(text, " "));
}

// "-3e+38": no wider than an ordinary reading, for any float. A value this
// far out is a fault of the analyser; its power of ten is what matters.
std::string exponentText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0e", value);
    return text;
}

// What a value that is not a number is, whatever sign a NaN carries.
std::string notANumberText(double value)
{
    // NaN must be tested first: it compares false with 0 and would otherwise come out as "inf".
    if (std::isnan(value))
        return "nan";
    return value < 0 ? "-inf" : "inf";
}

}  // namespace

std::string readingText(const char* format, double value)
{
    if (!std::isfinite(value))
        return notANumberText(value);
    // Room for the largest double in fixed notation, which has 309 digits before the point.
    char text[400];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, format, value);  // the callers' literals
#pragma GCC diagnostic pop
    // With "%7.3f", 123456.789 prints in exactly 10 characters and stays; 1234567 would need 11
    // and becomes "1e+06". The padding blanks are kept in the returned text.
    return printedLength(text) <= READING_TEXT_MAX ? std::string(text) : exponentText(value);
}

std::string formatConcentration(const char* concFmt, double value, const char* unit)
{
    // A null unit counts as empty; the blank after the number is still added.
    if (!unit)
        unit = "";
    if (!std::isfinite(value))
        return notANumberText(value) + " " + unit;
    // The format is never handed to printf: only its two numbers are.
    int width = 7;
    int precision = 3;
    bool zeroPad = false;
    if (!concFmt || !parseConcFormat(concFmt, width, precision, zeroPad)) {
        // A refused format may already have written some of its numbers: "%9.3g" leaves width 9
        // behind. The defaults are therefore set again.
        width = 7;
        precision = 3;
        zeroPad = false;
    }
    // A precision of 99 can ask for more than 400 characters. snprintf then cuts the text, which
    // is still far longer than READING_TEXT_MAX, so the exponent form is shown and the cut never
    // appears.
    char number[400];
    if (zeroPad)
        std::snprintf(number, sizeof number, "%0*.*f", width, precision, value);
    else
        std::snprintf(number, sizeof number, "%*.*f", width, precision, value);
    const std::string shown = printedLength(number) <= READING_TEXT_MAX ? std::string(number) : exponentText(value);
    return shown + " " + unit;
}

ReadingsLines readingsLines(const InstrumentVars& vars)
{
    ReadingsLines out;
    out.count = lineCount(vars.settings);
    // The arrays hold three lines, so the loop stops there whatever the count says.
    for (int i = 0; i < out.count && i < 3; ++i) {
        const GaslineVars& line = vars.gasline[i];
        out.gasName[i] = valueToName(line.gasType, gasNames);
        out.unitName[i] = valueToName(line.gasUnit, unitNames);
        // The suffix needs dry basis switched on, a measure mode other than 2 ("Span") and a gas
        // other than water.
        out.nameSuffix[i] = vars.config.dryBasis != 0 && vars.readings.measureMode != 2 && line.gasType != GAS_H2O
                                ? "-dry"
                                : "";
        // The field may come without its terminating NUL.
        std::memcpy(out.concFormat[i], line.concFmt, sizeof out.concFormat[i]);
        // Up to 16 characters of the format survive. With " %s" and the NUL they fill the 20 bytes
        // of lineConcFormat exactly.
        out.concFormat[i][sizeof out.concFormat[i] - 1] = '\0';
        std::snprintf(out.lineConcFormat[i], sizeof out.lineConcFormat[i], "%s %%s", out.concFormat[i]);
    }
    return out;
}

int hiddenLines(int mainMode, Access accessMode, int current)
{
    // In service mode the last count set in user mode stays in force.
    if (accessMode == Access::Service)
        return current;
    if (mainMode >= 1 && mainMode <= 4)
        return 0;
    if (mainMode == 5 || mainMode == 7)
        return 1;
    if (mainMode == 6)
        return 2;
    return current;
}

ReadingsTexts readingsTexts(const InstrumentVars& vars, const ReadingsLines& lines, const ReadingsState& state)
{
    const ReadingsRecord& readings = vars.readings;
    const int mainMode = vars.settings.mainMode;
    const int n = lines.count;
    ReadingsTexts t;

    t.noConnection = state.noConnection;
    t.status = state.noConnection ? "No connection" : valueToName(readings.instrStatus, statusNames);
    t.serviceMode = (vars.settings.serviceFlags & SERVICE_FLAG_INSTR_SERVICE_MODE) != 0;
    // A requested mode that the analyser does not report yet shows as dots; a setting of 0 means
    // that nothing is awaited. A reported mode outside 0 to 3 leaves the text empty.
    if (state.measureModeSetting != 0 && state.measureModeSetting != readings.measureMode)
        t.measureMode = ". . .";
    else if (readings.measureMode >= 0 && readings.measureMode < 4)
        t.measureMode = MEASURE_MODE_NAMES[readings.measureMode];
    t.serial = std::to_string(vars.info.instSerNo);

    const bool spectral = mainMode >= 5 && mainMode <= 7;
    t.columns = 0;
    // With three lines and one hidden, columns ends at 2; when all are hidden it stays 0.
    for (int i = 0; i < n - state.hiddenLineCount && i < 3; ++i) {
        t.columns = i + 1;
        std::string* row = t.column[i];
        // Last means the last line in use, not the last one shown, so it is never reached while
        // lines are hidden.
        const bool last = i == n - 1;
        // In modes 5 to 7 the last line's own unit belongs to the spectral temperatures below, so
        // its column borrows the unit of the line before. The pointer stays valid because it
        // points into lines.
        const char* unit = (spectral && last && i > 0 ? lines.unitName[i - 1] : lines.unitName[i]).c_str();
        row[0] = lines.gasName[i] + (mainMode == 4 && last ? "-in" : "") + lines.nameSuffix[i];
        t.concentrations[i] = !(mainMode == 6 && last);
        if (t.concentrations[i]) {
            const char* concFmt = lines.concFormat[i];
            row[1] = formatConcentration(concFmt, readings.gasConcInst[i], unit);
            row[2] = formatConcentration(concFmt, readings.gasConcAvg[i], unit);
            row[3] = formatConcentration(concFmt, readings.gasConcVar[i], unit);
            row[4] = readingText("%7.3f", readings.lineWidth[i]);
        }
        row[5] = readingText("%7.2f", readings.linePosition[i]);
        row[6] = readingText("%7.5f", readings.peakSignal[i]);
    }

    t.transmission = readingText("%7.2f", readings.transmission);
    // A stored unit code that is not in the editor's lists shows C and Bar.
    const int tUnit = state.temperatureUnit < 0 ? UNIT_C : state.temperatureUnit;
    const int pUnit = state.pressureUnit < 0 ? UNIT_BAR : state.pressureUnit;
    t.gasTemperature = readingText("%7.2f", static_cast<double>(kelvinToUnit(readings.gasTemperature, tUnit)));
    t.gasTemperatureCaption = printedText("Gas Temperature (%s)", unitToStr(tUnit));
    // Four significant digits suit small and large units alike: 101325 prints as "1.013e+05", and
    // even with a minus sign that is 10 characters, just within the limit.
    t.gasPressure = readingText("%7.4g", static_cast<double>(barToUnitFactor(pUnit) * readings.gasPressure));
    t.gasPressureCaption = printedText("Gas Pressure (%s abs.)", unitToStr(pUnit));
    t.dryConversion = readingText("%7.3f", readings.dryConversionFactor);

    // The check on n keeps the index n - 1 from going negative. The last line's format and unit
    // are used even when its column is hidden.
    t.spectral = mainMode > 4 && n > 0;
    if (t.spectral) {
        const char* concFmt = lines.concFormat[n - 1];
        const char* unit = lines.unitName[n - 1].c_str();
        t.spectralTemp[0] = formatConcentration(concFmt, readings.spectralTempInst, unit);
        t.spectralTemp[1] = formatConcentration(concFmt, readings.spectralTempAv, unit);
        t.spectralTemp[2] = formatConcentration(concFmt, readings.spectralTempVar, unit);
    }

    t.extra[0] = std::to_string(static_cast<int>(readings.maxDirect));
    t.extra[1] = std::to_string(static_cast<int>(readings.darkDirect));
    t.extra[2] = readingText("%7.4f", readings.laserTemp);
    t.extra[3] = readingText("%7.3f", readings.laserTempErr);
    t.extra[4] = readingText("%7.3f", readings.peltierPump);
    t.extra[5] = readingText("%7.3f", readings.modAmpl);
    t.extra[6] = readingText("%7.1f", readings.tuTemp);
    t.extra[7] = readingText("%7.1f", readings.ruTemp);
    t.extra[8] = readingText("%8.3f", readings.inputExtra);
    t.extra[9] = readingText("%7.3f", readings.airPressure);
    // Only tells whether to show the row; its text in extra[9] is filled either way.
    t.airPressure = vars.settings.airPressSensor != 0;
    return t;
}
