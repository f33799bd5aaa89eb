// The measurement window's rules, apart from its widgets: the image's readings
// record to the texts the window shows.
#pragma once

#include <string>

#include "data/instrument_vars.h"
#include "kit/forms.h"

// A concentration format is used only when it reads "%", digits, ".", digits,
// "f" (either run of digits may be empty, at most two digits each); anything
// else prints as DEFAULT_CONC_FORMAT.
constexpr const char* DEFAULT_CONC_FORMAT = "%7.3f";
bool isConcFormat(const char* format);
// The value printed with the line's format (or the default), a blank, the unit.
// A reading that is not a number shows as what it is: "inf", "-inf" or "nan".
std::string formatConcentration(const char* concFmt, double value, const char* unit);

// A reading printed with a literal format of one double conversion. A value
// that is not a number gives "inf", "-inf" or "nan", never the reading before
// it; one whose text would be wider than READING_TEXT_MAX characters is printed as its
// power of ten ("-3e+38"), so that no such value can widen a window.
constexpr std::size_t READING_TEXT_MAX = 10;
std::string readingText(const char* format, double value);

constexpr const char* MEASURE_MODE_NAMES[] = {"Normal", "Zero", "Span", "Maintenance"};

// Names, units and formats of the gas lines in use, worked out on every call.
struct ReadingsLines {
    int count = 0;  // lineCount of the settings
    std::string gasName[3];
    std::string unitName[3];
    std::string nameSuffix[3];  // empty or "-dry"
    char concFormat[3][17] = {};  // each line's concFmt, terminated
    char lineConcFormat[3][20] = {};  // concFmt followed by " %s"
};
ReadingsLines readingsLines(const InstrumentVars& vars);

// Trailing gas lines left out of the display: set in user mode by the main
// mode (mode 0 keeps it), untouched in service mode.
int hiddenLines(int mainMode, Access accessMode, int current);

// What the window adds to the image.
struct ReadingsState {
    bool noConnection = false;  // the reader thread counts failures
    int measureModeSetting = 0;
    int temperatureUnit = -1;  // the configuration editor's choices; -1 none
    int pressureUnit = -1;
    int hiddenLineCount = 0;
};

struct ReadingsTexts {
    std::string status;  // "No connection" on red, or the analyser status
    bool noConnection = false;
    bool serviceMode = false;  // the "SERVICE" mark
    std::string measureMode;
    std::string serial;
    int columns = 0;  // gas-line columns shown
    std::string column[3][7];
    bool concentrations[3] = {};  // rows 2 to 5 are written (not for the last line of main mode 6)
    std::string transmission;
    std::string gasTemperature, gasTemperatureCaption;
    std::string gasPressure, gasPressureCaption;
    std::string dryConversion;
    bool spectral = false;  // the spectral temperatures are shown
    std::string spectralTemp[3];
    // Max. Direct, Dark Direct, laser temp., laser temp. err., Peltier pump,
    // modulation ampl., TU and RU temperature, extra current input, air pressure.
    std::string extra[10];
    bool airPressure = false;  // the air-pressure row is shown
};
ReadingsTexts readingsTexts(const InstrumentVars& vars, const ReadingsLines& lines, const ReadingsState& state);
