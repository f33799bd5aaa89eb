// The gas-line editor's rules, apart from its widgets: the lists, the molar
// masses and unit factor, the line-width model, which units and controls a line
// allows, the concentration format, the image to the field texts and the field
// texts to the image changes or the first refusal.
#pragma once

#include <string>
#include <vector>

#include "data/instrument_vars.h"
#include "kit/forms.h"

constexpr int GAS_NH3 = 3;
constexpr int GAS_H2O = 10;
constexpr int RTF_UNIT_G_NM3 = 1;

struct CodeItem {
    int code;
    std::string text;
};

// The gases up to the table's "---" entry, in table order.
std::vector<CodeItem> gasTypeItems();
// The units the firmware offers for the gas (pressure units from 6.1b2 on,
// dew points for H2O then too).
std::vector<CodeItem> gasUnitItems(bool firmware61b2, int gasType);
// "%", "g/Nm3", "ppm", "mg/Nm3": how the flange and RU/TU concentrations show.
std::vector<CodeItem> rtfUnitItems();
// The item that stands for a code the lists do not hold, so that it shows and
// goes back to the analyser unchanged.
CodeItem placeholderItem(int code);

bool hasMolarMass(int gasType);
// g/mol; throws std::runtime_error "Invalid gas type selection." for another gas.
double molarMass(int gasType);
// From g/Nm3 to the rtf unit for the gas; throws "Invalid gas unit selection."
// for another unit, and needs the molar mass only for "%" and "ppm".
float rtfUnitFactor(int rtfUnit, int gasType);

struct LineWidthInputs {
    std::string conc, pressure, temperature;  // %, bar, C
    std::string a0, a1, a8, a9, a11;          // Par.[0], [1], [8], [9], [11]
    int gasType;                              // of the edited record
};
float lineWidthModel(const LineWidthInputs& in);

// Main mode 5 or 6 past line 0, or main mode 7 past line 1.
bool tempLine(int mainMode, int lineNr);

// Which controls the line allows.
struct GaslineEnabling {
    bool gasType, gasUnit, concentrations, serviceFields;
};
GaslineEnabling gaslineEnabling(int mainMode, int lineNr, bool serviceMode);

// K and C only on the temperature line of main modes 5-7, and nowhere else.
bool unitRefused(int unit, int mainMode, int editLineNumber);
constexpr const char* UNIT_REFUSAL = "This unit cannot be selected.\nIncompatible combination of 'main measure mode',\n"
                                     "'gas number' and 'gas unit'.";

// "%", digits, ".", digits, "f", with nothing after it.
bool concFormatAccepted(const std::string& format);
// The field's exit warns with it, and every upload refuses an unfit format with it.
constexpr const char* CONC_FORMAT_REFUSAL = "Format should look like '%X.Yf'";
std::string concFormatRefusal(const std::string& format);
// The value printed with the format when it is accepted, else with the
// readings' default, blanks trimmed. The format itself never reaches printf.
std::string concText(const std::string& format, float value);

// The number the gas-line pop-ups give the line: in main mode 6 outside
// service mode the middle line is left out and the last one is shown as 2.
int gasLineNumber(int lineNr, int mainMode, Access accessMode);
// "Upload changes to Gas-  parameters to instrument?" with the digit over the
// first blank.
std::string gasLineCloseQuestion(int shownNumber);

struct GaslineFields {
    int gasType = 0, gasUnit = 0;  // the selected items' codes
    std::string concFmt, alarm1, alarm2, at4mA, at20mA;
    float flangeConcBase = 0, rtConcBase = 0;  // g/Nm3
    std::string minLinePos, maxLinePos, refLinePosSet, maxLinePosDev, calibrationConst, ratioOffset, lineNrSpan;
    bool lwidthCorrect = false;
    int hsat = 0;  // 0 warn, 1 ignore, 2 error
    std::string compPar[24];
};

// The texts of a record; the harmonic-saturation bits count only when the
// firmware has them, and the value 3 shows as 2.
GaslineFields gaslineFields(const GaslineVars& g, bool hsatSupported);
// "%.6g" of a g/Nm3 concentration in the shown unit.
std::string concentrationText(float base, float factor);

// What the checks read from the rest of the image.
struct GaslineContext {
    float foldFactor;
    float lowSignalLevel;
    float lwThreshold;
};

// Reads the fields in their order (a control still as filled in keeps the
// image's value) and checks them; returns the first refusal, or empty when
// everything passed. Stores all or, after a refusal, nothing. The format is
// checked as the field's exit checks it, whether it was typed or read.
std::string applyGaslineFields(const GaslineFields& now, const GaslineFields& filled, const GaslineContext& context,
                               GaslineVars& g);
