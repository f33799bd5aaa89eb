// The settings editor's rules, apart from its widgets: the image to the field
// texts, the field texts to the image changes or the first refusal, the
// zero/span conversion, the mode lists and the current-output check.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/instrument_vars.h"

struct SettingsFields {
    // Page 1
    std::string laserDC, reductionDC, darkDC, servoNormal, servoZero, servoSpan;
    bool dualPath = false;
    std::string rampSlope, rampStep, rampDelay, darkDelay, timerCount, rawAvgs;
    // Page 2
    std::string laserTempSet;
    bool laserTempEdited = false;  // the user changed it since it was filled
    std::string serviceTempSet;    // shown only
    std::string tempSetSlope, avLinePosCount, peltPumpCorrect, Nhwhm, foldFactor, foldOrder;
    std::string signCaption;  // "1" or "-1"
    // Page 3
    std::string mainMode, gainMode;
    std::optional<int> zeroMode, spanMode;  // the selected items' values; none selected
    std::string trackMode;
    int plc2 = -1, plc3 = -1;  // item indexes; -1 none selected
    std::string PLCoutLimit, ZURlinkFmt;
    bool airPressSensor = false;
    bool errorCurrentOn = false;
    std::string errorCurrent;
    bool negativeConc = false;
    bool backgrCorrect = false;
    // Page 4
    std::string amplitude, phase, cos0offset, sin0offset, StepPerVcos, StepPerVsin, V0offset;
    int syslogLevel = -1;  // item index; -1 none selected
    bool serviceMode = false;
    bool piezoTestDisabled = false;
};

SettingsFields settingsFields(const SettingsVars& s);
// The error-current text of a PLCoutError_mA byte: "2.0" for 1, else tenths of a mA.
std::string errorCurrentText(int code);
// The seven page-4 texts of the modulation group.
void modulationFields(const ModulationVars& m, SettingsFields& f);

// A zero/span pair the firmware does not take, and its replacement. ask: the
// user decides (from 6.1c1 on); otherwise the pair is replaced and reported.
struct ZeroSpanConversion {
    int zero, span;
    bool ask;
    std::string text;  // the message, at most 255 characters
};
std::optional<ZeroSpanConversion> zeroSpanConversion(int zero, int span, bool firmware61c1, const char* progVer);
// Shows the conversion's message; for a question, true is Yes.
using ConversionBox = std::function<bool(const ZeroSpanConversion&)>;
// Stores the replacement pair into s when it needs one (and, for a question,
// the box says Yes).
void convertZeroSpan(SettingsVars& s, bool firmware61c1, const char* progVer, const ConversionBox& box);

struct ModeItem {
    int value;
    std::string text;  // "value: name"
};
std::vector<ModeItem> zeroModeItems();
std::vector<ModeItem> spanModeItems(const char* progVer);

// What the checks read from the rest of the image.
struct SettingsContext {
    const GuardVars& guard;
    const GaslineVars* gasline;  // MAX_GAS_LINES records
    const float* backgr;         // SPECTRUM_POINTS values
    bool firmware61c1;
    const char* progVer;
    ConversionBox conversionBox;
};

struct SettingsApplied {
    std::string refusal;          // the first failed check; empty when all passed
    bool laserTempTaken = false;  // the laser set temperature was stored
    bool modesTaken = false;      // the zero and span modes were read (and maybe converted) into these
    int zeroMode = 0, spanMode = 0;
};

// Reads the fields in their order (a control still as filled in keeps the
// image's value) and checks them; the first refusal ends it. Stores all or,
// after a refusal, nothing. The main-mode change itself is the window's.
SettingsApplied applySettingsFields(const SettingsFields& now, const SettingsFields& filled,
                                    const SettingsContext& context, SettingsVars& s);

// The laser set temperature x (V) is allowed: service mode in the image, or
// inside the guard's window, whose maximum is the lower voltage.
bool laserTempPasses(float x, const SettingsVars& s, const GuardVars& guard);
constexpr const char* LASER_TEMP_REFUSAL = "'Laser set temperature' is out of range (Guard)";

// A current output the main mode cannot drive (plcOutNames codes).
bool plcOutputRefused(int output, int mainMode);
constexpr int PLC_NONE = 0;
constexpr int PLC_TRANSMISSION = 4;
constexpr const char* PLC_OUTPUTS[] = {"None", "Gas 1", "Gas 2", "Gas 3", "Transmission", "Spectral temperature"};
