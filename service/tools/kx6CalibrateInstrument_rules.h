// The calibration window's rules, apart from its widgets: which table rows and
// choice lists a main mode uses, the instructions, the table's texts from the
// image, the choice check, the request built from the choices and true values,
// and the reports of the analyser's answer.
#pragma once

#include <string>
#include <vector>

#include "data/instrument_vars.h"

// What a main mode shows. Main modes 1 and 6 have one choice list fewer than
// gas lines: mode 1's only line is always calibrated, and mode 6's second gas
// line is hidden and follows the first.
struct CalibrationLayout {
    int lines = 0;             // lineCount
    int lists = 0;             // the first `lists` choice lists are shown
    bool choiceHeading = true;  // "Calibration:" above the lists
    std::vector<int> rowLine;  // gas line of each table row after the header
};
CalibrationLayout calibrationLayout(int mainMode);

// The instructions above everything else.
std::string calibrationInstructions(int mainMode, int lines);

struct CalibrationRowTexts {
    std::string component, unit, measured;
};
struct CalibrationTexts {
    std::string pressure, temperature, opl;  // the present gas conditions
    std::vector<CalibrationRowTexts> rows;  // as CalibrationLayout::rowLine
};
CalibrationTexts calibrationTexts(const InstrumentVars& vars);

// The choice lists' codes: the item index of each.
enum CalibrationChoice { CHOICE_NO = 0, CHOICE_YES = 1, CHOICE_ADJUST = 2 };
// false when the choices of the shown lists (the first ones, in order) make a
// combination the analyser cannot calibrate.
bool choicesAllowed(int mainMode, const std::vector<int>& shownChoices);
constexpr const char* CHOICE_REFUSAL = "This combination can not be selected";

constexpr const char* DEFAULT_GLOBAL_PASSWORD = "quomb";
// The option globalModePassword, else the default.
std::string globalModePassword();

// What the window holds when the calibrate button is pressed.
struct CalibrationEntry {
    int mainMode = 0;
    bool global = false;
    std::string password;        // as typed
    std::string globalPassword;  // what unlocks the Global mode
    int listChoice[MAX_GAS_LINES] = {};  // item index of each list, shown or not
    std::string trueText[MAX_GAS_LINES];  // "True value" of table rows 1..3; empty where no row
    int lastLineUnit = 0;  // unit code of the last gas line in use
};

// Fills the request from the entry and checks it: the first refusal's message,
// or empty when the request may be sent. A wrong password leaves the request
// as it was. Lines the main mode does not use go out as 0, so an earlier
// calibration in another mode cannot leave its choices in the frame.
std::string prepareCalibration(const CalibrationEntry& entry, CalibrationRequest& request);

// The Alert after the request was sent (sent: putCalibration's result), or
// empty when the analyser took the calibration.
std::string calibrationResultText(bool sent, int ackStatus);
