/*
 * Holds the decisions behind the calibration window as plain functions on values, with no widget
 * in sight. The layout picks the gas line behind each table row, and the texts walk that same row
 * list, so the two agree on what a row means. When the user calibrates, the entry is turned back
 * from rows into gas lines, checked, and written into the caller's request. A returned text is a
 * message to show, and an empty one means there is nothing to object to.
 */
#include "kx6CalibrateInstrument_rules.h"

#include "data/assign.h"
#include "data/enums.h"
#include "platform/registry.h"
#include "readings/readings_text.h"

namespace {

// Main modes 5 and up measure a temperature on their last gas line.
bool temperatureMode(int mainMode)
{
    return mainMode >= 5;
}

}  // namespace

CalibrationLayout calibrationLayout(int mainMode)
{
    // A blank settings group carrying just the main mode is enough to ask lineCount.
    SettingsVars settings{};
    settings.mainMode = mainMode;
    CalibrationLayout layout;
    layout.lines = lineCount(settings);
    layout.lists = mainMode == 1 || mainMode == 6 ? layout.lines - 1 : layout.lines;
    layout.choiceHeading = mainMode != 1;
    if (mainMode == 6)
        layout.rowLine = {0, 2};
    else
        for (int line = 0; line < layout.lines; ++line)
            layout.rowLine.push_back(line);
    return layout;
}

std::string calibrationInstructions(int mainMode, int lines)
{
    std::string text = "The measurement configuration must be properly set.\n"
                       "GLOBAL mode requires password and controlled gas condition.\n"
                       "Calibration is rejected if absorption signal is too weak.\n";
    if (lines <= 1)
        return text;
    text += "Select calibration:\n"
            "   No    \t- no calibration\n"
            "   Yes   \t- calibration of chosen gas based on measured and true values";
    // The text so far ends in the "Yes" line without a line end, so this lands on that line and
    // has to come before "Adjust" is added.
    if (temperatureMode(mainMode))
        text += "/temp";
    if (mainMode != 5 && mainMode != 6)
        text += "\n   Adjust\t- Scale proportionally with the calibrated gas";
    return text;
}

CalibrationTexts calibrationTexts(const InstrumentVars& vars)
{
    const ReadingsRecord& readings = vars.readings;
    const int mainMode = vars.settings.mainMode;
    CalibrationTexts out;
    out.pressure = printedText("%7.4g", readings.gasPressure);
    // Kelvin to Celsius with a whole 273: 296 shows as 23.00.
    out.temperature = printedText("%7.2f", readings.gasTemperature - 273);
    out.opl = printedText("%.3f", vars.config.measureLength);

    const ReadingsLines lines = readingsLines(vars);
    const int last = lines.count - 1;
    for (int line : calibrationLayout(mainMode).rowLine) {
        CalibrationRowTexts row;
        // The temperature line differs in its name and in the source of its value; its unit comes
        // from the same table as the gases'.
        const bool temperatureLine = line == last && temperatureMode(mainMode);
        if (temperatureLine)
            row.component = "Temp.";
        else if (line == last && mainMode == 4)
            row.component = lines.gasName[line] + "-in" + lines.nameSuffix[line];
        else
            row.component = lines.gasName[line] + lines.nameSuffix[line];
        row.unit = lines.unitName[line];
        row.measured = printedText("%g", temperatureLine ? readings.spectralTempAv : readings.gasConcAvg[line]);
        out.rows.push_back(row);
    }
    return out;
}

// Adjust scales a gas along with a calibrated one, so it needs a Yes that counts. In mode 2, {Yes,
// Adjust} passes and {No, Adjust} does not; in mode 7, {No, Adjust, Yes} fails too, as the Yes is
// on the temperature line.
bool choicesAllowed(int mainMode, const std::vector<int>& shownChoices)
{
    int yes = 0;
    for (std::size_t list = 0; list < shownChoices.size(); ++list)
        // Mode 7's third list is its temperature line, which calibrates no gas.
        if (shownChoices[list] == CHOICE_YES && !(list == 2 && mainMode == 7))
            ++yes;
    for (std::size_t list = 0; list < shownChoices.size(); ++list) {
        if (shownChoices[list] != CHOICE_ADJUST)
            continue;
        if (yes == 0)
            return false;
        if (list == 2 && (mainMode == 4 || mainMode == 7))
            return false;
        if (list < 2 && (mainMode == 5 || mainMode == 6))
            return false;
    }
    return true;
}

std::string globalModePassword()
{
    std::string password;
    if (regReadString("globalModePassword", password))
        return password;
    return DEFAULT_GLOBAL_PASSWORD;
}

// Only the password check comes before the request is written. A later refusal leaves it filled
// with the refused values, so it may be sent only after an empty return.
std::string prepareCalibration(const CalibrationEntry& entry, CalibrationRequest& request)
{
    if (entry.global && entry.password != entry.globalPassword)
        return "Invalid password";
    request.global = entry.global ? 1 : 0;
    SettingsVars settings{};
    settings.mainMode = entry.mainMode;
    const int n = lineCount(settings);
    for (int i = 0; i < MAX_GAS_LINES; ++i) {
        request.choice[i] = 0;
        request.trueValue[i] = 0;
        if (i < n) {
            request.choice[i] = static_cast<byte>(entry.listChoice[i]);
            assignFloat(request.trueValue[i], entry.trueText[i]);
        }
    }
    // Mode 1 has no list to say Yes with; without this the check for at least one Yes below would
    // refuse it.
    if (entry.mainMode == 1)
        request.choice[0] = CHOICE_YES;
    // Example: lists {Yes, No} with the texts "10" and "300" become choices {1, 1, 0} and true
    // values {10, 10, 300}.
    if (entry.mainMode == 6) {
        // Row 2 is the temperature line; the hidden second gas line follows the first.
        request.choice[2] = static_cast<byte>(entry.listChoice[1]);
        assignFloat(request.trueValue[2], entry.trueText[1]);
        request.choice[1] = request.choice[0];
        request.trueValue[1] = request.trueValue[0];
    }

    const int last = n - 1;
    if (temperatureMode(entry.mainMode) && request.choice[last] == CHOICE_YES) {
        const float value = request.trueValue[last];
        // Both limits are the same temperature, 207 - 273 = -66. The comparisons are negated so
        // that a NaN, which compares false with everything, is refused as well.
        if ((entry.lastLineUnit == UNIT_K && !(value >= 207)) ||
            (entry.lastLineUnit == UNIT_C && !(value >= -66)))
            return "Invalid temperature value";
    }
    bool anyYes = false;
    for (int i = 0; i < n; ++i) {
        if (request.choice[i] != CHOICE_YES)
            continue;
        anyYes = true;
        // A temperature may be zero or negative in Celsius, so only gases need a value above 0.
        const bool temperatureLine = i == last && temperatureMode(entry.mainMode);
        if (!temperatureLine && !(request.trueValue[i] > 0))
            return "Invalid calibration parameters";
    }
    if (!anyYes)
        return "Invalid calibration parameters";
    return {};
}

std::string calibrationResultText(bool sent, int ackStatus)
{
    if (!sent)
        return "Could not upload calibration parameters.\nTransmission failed.";
    // Looked at only once the request went out; a status below 1 means accepted.
    if (ackStatus >= 1)
        return "Calibration failed.\nToo weak signal or bad parameters.";
    return {};
}
