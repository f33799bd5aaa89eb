// The configuration editor's rules, apart from its widgets: the image to the
// field texts in the chosen units, the method lists' refusals, and the field
// texts back to the image or the first refusal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/enums.h"
#include "data/instrument_vars.h"

// The pressure or the temperature half of page 1, redrawn when its unit changes.
struct InputHalf {
    int method = -1;  // item index; -1: a code the list does not offer
    std::string current;
    std::string fixed, at4mA, at20mA;
    std::string unitName;
};

struct ConfigFields {
    // Page 1
    InputHalf pressure;
    InputHalf temperature;
    // Page 2
    std::string measureLength, flangeLength, rtLength;
    std::string flangeTemp, flangeTempCaption;
    std::string mainLoopAvgs, lwidthAvgs;
    bool lwidthAdaptive = false;
    std::string mainLoopTempAvgs;
    CivilTime clock{};
    // Page 3
    int extraInSelect = -1;  // item indexes as above
    std::string extraInAt4mA, extraInAt20mA;
    bool dryBasis = false;
    int h2oMethod = -1;
    std::string h2oFixed, h2oCalcCorr;
    // Page 4
    std::string directRefLevel, spanCheckLevel, RUtempOffset, TUtempOffset, airPressOffset, airPressSensitCorr;
};

constexpr const char* INPUT_METHODS[] = {"Fixed", "Current loop", "Internal", "Spectral", "Serial"};
constexpr const char* EXTRA_INPUTS[] = {"None", "Gas- % vol", "Gas- g/Nm3", "Gas- g/m3", "Flow"};
constexpr const char* H2O_METHODS[] = {"Fixed", "Current loop (Extra)", "Measured", "Calculated (saturated)"};
constexpr int PRESSURE_UNITS[] = {UNIT_BAR, 17, 18, 19, 20, 21};
constexpr int TEMPERATURE_UNITS[] = {UNIT_C, UNIT_K, UNIT_F};

// The unit a list stands for: its selected code, or Bar / C when it has none.
int effectivePressureUnit(int selected);
int effectiveTemperatureUnit(int selected);

// currentBar and currentKelvin come from the latest readings record.
InputHalf pressureHalf(const ConfigVars& c, float currentBar, int unit);
InputHalf temperatureHalf(const ConfigVars& c, float currentKelvin, int unit);
// Edit10 and LabelTFlange follow the temperature unit too.
std::string flangeTempText(const ConfigVars& c, int unit);
std::string flangeTempCaption(int unit);
ConfigFields configFields(const ConfigVars& c, const ReadingsRecord& readings, int pressureUnit, int temperatureUnit,
                          std::uint32_t clock);

// The gas codes of the lines the main mode uses; none for a mode the analyser
// should not hold.
std::vector<int> lineGases(const SettingsVars& settings, const GaslineVars* gasline);

// What the method rules read besides the lists.
struct MethodContext {
    bool airPressSensor;
    int mainMode;
    std::vector<int> gases;  // lineGases
};

// The four lists the rules look at (item indexes).
struct MethodChoice {
    int pressure, temperature, extraIn, h2o;
    bool operator==(const MethodChoice&) const = default;
};

// Checks the choice in the rules' order; every refused list goes back to its
// first item, and its message joins the result.
std::vector<std::string> refuseMethods(MethodChoice& choice, const MethodContext& context);

struct ConfigContext {
    int pressureUnit;
    int temperatureUnit;
    std::vector<int> gases;  // lineGases
};

// Reads the fields in their order (a control still as filled in keeps the
// image's value) and checks them; returns the first refusal, empty when all
// passed. Stores all or, after a refusal, nothing. A list without a selection
// keeps the code the image holds.
std::string applyConfigFields(const ConfigFields& now, const ConfigFields& filled, const ConfigContext& context,
                              ConfigVars& c);
